// Runs the actions of every node, in the order they were started, on the scene clock. Nodes own
// nothing here: the manager keeps each action with the node it moves and drops them when the node is
// freed.
//
// Hits stop and start actions on several nodes at a time, so stopping must not cost a pass over
// every action in the game: each node's live actions are also listed in a slot of the node's own,
// which the node names by index (no lookup per start or stop), and a stopped entry only leaves the
// start-ordered list when a sweep, once enough of them gathered, moves it out. An action stopped
// while actions are being stepped (a callback stopping its own sequence) stays alive until the step
// is over, so no running action is deleted under itself; one stopped between steps is destroyed at
// once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Action.h"

namespace eng {

class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    Action* add(Node* node, ActionPtr action);
    void stopAll(const Node* node);
    void stopByTag(const Node* node, int tag);
    int count(const Node* node) const;
    // The node is being freed: its actions go without being stepped again.
    void forget(const Node* node);
    // Steps the actions of running nodes; actions started during the step wait for the next frame.
    void update(float dt);
    void clear();

private:
    // Kept by value in start order, so a step walks them in one run of memory; a node's slot names
    // its live entries by position, which only a sweep changes (and then renews).
    struct Entry {
        Node* node;
        ActionPtr action;  // null once a stop destroyed it outside a step
        bool dead = false;
    };
    // Marks the live entry at `at` stopped; its action moves to `doomed` unless a step is running.
    void retire(uint32_t at, std::vector<ActionPtr>& doomed);
    // Drops the entry at `at`, which finished on its own, from its node's index.
    void unindex(uint32_t at);
    using EntryList = std::vector<uint32_t, PoolAllocator<uint32_t>>;
    // The node's live entries, or null when it has no slot.
    EntryList* listOf(const Node* node);
    const EntryList* listOf(const Node* node) const;
    // The node's slot, given one on its first action.
    EntryList& slotFor(Node* node);
    // Destroys the actions of the entries that ended or were stopped during the step.
    void dropDiedInStep();
    // Removes stopped entries from the start order, keeping the order of the rest.
    void sweep();

    // Takes the spare list of actions to destroy, or a fresh one when a destructor's stop is
    // already using it; gives it back emptied, so stops between frames allocate nothing.
    std::vector<ActionPtr> takeDoomed();
    void giveBack(std::vector<ActionPtr>& doomed);

    std::vector<Entry> order_;
    std::vector<ActionPtr> gone_;       // the sweep's, kept for its buffer
    std::vector<uint32_t> moved_;       // the sweep's: each old position's new one
    std::vector<uint32_t> diedInStep_;  // positions of the entries that died during the step
    std::vector<ActionPtr> spareDoomed_;
    // The live entries of each node, in start order. A node keeps its slot until it is freed, so the
    // stop-and-restart of a hit reuses the same small vector; a freed node's slot, with its vector's
    // buffer, goes to the next node that starts an action.
    struct Slot {
        Node* node = nullptr;  // null while free
        EntryList entries;
    };
    std::vector<Slot> slots_;
    std::vector<int> freeSlots_;
    size_t dead_ = 0;
    bool updating_ = false;
};

}  // namespace eng
