// Runs the actions of every node, in the order they were started, on the scene clock. Nodes own
// nothing here: the manager keeps each action with the node it moves and drops them when the node is
// freed. An action stopped while actions are being stepped (a callback stopping its own sequence) is
// only marked, and destroyed after the step, so no running action is deleted under itself.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Action.h"

namespace eng {

class Node;

class ActionManager {
public:
    Action* add(Node* node, ActionPtr action);
    void stopAll(const Node* node);
    void stopByTag(const Node* node, int tag);
    int count(const Node* node) const;
    // The node is being freed: its actions go without being stepped again.
    void forget(const Node* node) { stopAll(node); }
    // Steps the actions of running nodes; actions started during the step wait for the next frame.
    void update(float dt);
    void clear();

private:
    struct Entry {
        Node* node;
        ActionPtr action;
        bool dead = false;
    };
    void compact();

    std::vector<std::unique_ptr<Entry>> entries_;
    bool updating_ = false;
    bool hasDead_ = false;
};

}  // namespace eng
