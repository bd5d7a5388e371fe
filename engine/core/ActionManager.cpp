#include "engine/core/ActionManager.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Node.h"

namespace eng {

namespace {

// The start order is swept once dead entries are this many and half of it: a sweep moves every
// entry after the first dead one, so it waits for several frames' worth of them, and a game that
// stops actions while the clock is paused does not grow the list without bound.
constexpr size_t kSweepAtLeast = 64;

}  // namespace

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() = default;

Action* ActionManager::add(Node* node, ActionPtr action) {
    assert(node != nullptr && action != nullptr);
    assert(action->target() == node && "an action runs on the node it was started on");
    Action* raw = action.get();
    if (!updating_ && dead_ >= kSweepAtLeast && dead_ * 2 >= order_.size()) sweep();
    const auto at = static_cast<uint32_t>(order_.size());
    order_.push_back(Entry{node, std::move(action)});
    slotFor(node).push_back(at);
    return raw;
}

ActionManager::EntryList& ActionManager::slotFor(Node* node) {
    if (node->actionSlot_ < 0) {
        if (freeSlots_.empty()) {
            node->actionSlot_ = static_cast<int>(slots_.size());
            slots_.emplace_back();
        } else {
            node->actionSlot_ = freeSlots_.back();
            freeSlots_.pop_back();
        }
        slots_[static_cast<size_t>(node->actionSlot_)].node = node;
    }
    Slot& slot = slots_[static_cast<size_t>(node->actionSlot_)];
    assert(slot.node == node && "a node's slot held by another node");
    return slot.entries;
}

ActionManager::EntryList* ActionManager::listOf(const Node* node) {
    if (node->actionSlot_ < 0) return nullptr;
    Slot& slot = slots_[static_cast<size_t>(node->actionSlot_)];
    assert(slot.node == node && "a node's slot held by another node");
    return &slot.entries;
}

const ActionManager::EntryList* ActionManager::listOf(const Node* node) const {
    return const_cast<ActionManager*>(this)->listOf(node);  // NOLINT(cppcoreguidelines-pro-type-const-cast)
}

void ActionManager::retire(uint32_t at, std::vector<ActionPtr>& doomed) {
    Entry& e = order_[at];
    assert(!e.dead);
    e.dead = true;
    ++dead_;
    if (updating_)
        diedInStep_.push_back(at);
    else
        doomed.push_back(std::move(e.action));
}

std::vector<ActionPtr> ActionManager::takeDoomed() {
    std::vector<ActionPtr> doomed;
    doomed.swap(spareDoomed_);
    return doomed;
}

void ActionManager::giveBack(std::vector<ActionPtr>& doomed) {
    // Destroyed here, once the index is consistent: an action's destructor may run arbitrary code,
    // even a stop of its own, which then finds no spare list and takes a fresh one.
    doomed.clear();
    if (doomed.capacity() > spareDoomed_.capacity()) doomed.swap(spareDoomed_);
}

void ActionManager::stopAll(const Node* node) {
    EntryList* list = listOf(node);
    if (list == nullptr || list->empty()) return;
    std::vector<ActionPtr> doomed = takeDoomed();
    for (uint32_t at : *list) retire(at, doomed);
    list->clear();
    giveBack(doomed);
}

void ActionManager::stopByTag(const Node* node, int tag) {
    EntryList* list = listOf(node);
    if (list == nullptr) return;
    std::vector<ActionPtr> doomed = takeDoomed();
    std::erase_if(*list, [&](uint32_t at) {
        if (order_[at].action->tag() != tag) return false;
        retire(at, doomed);
        return true;
    });
    giveBack(doomed);
}

int ActionManager::count(const Node* node) const {
    const EntryList* list = listOf(node);
    return list == nullptr ? 0 : static_cast<int>(list->size());
}

void ActionManager::forget(const Node* node) {
    stopAll(node);
    if (node->actionSlot_ < 0) return;
    // The node is going, so its index is not reset; the slot keeps its buffer for the next node.
    Slot& slot = slots_[static_cast<size_t>(node->actionSlot_)];
    assert(slot.node == node && slot.entries.empty());
    slot.node = nullptr;
    freeSlots_.push_back(node->actionSlot_);
}

void ActionManager::unindex(uint32_t at) {
    EntryList* list = listOf(order_[at].node);
    assert(list != nullptr && "a live action's node missing from the index");
    if (list == nullptr) return;
    auto it = std::find(list->begin(), list->end(), at);
    assert(it != list->end() && "a live action missing from its node's index");
    list->erase(it);
}

void ActionManager::update(float dt) {
    assert(!updating_ && "a step inside a step");
    updating_ = true;
    const size_t n = order_.size();
    for (size_t i = 0; i < n; ++i) {
        // A dead entry's node may already be freed, so it is tested first.
        const Entry& e = order_[i];
        if (e.dead || !e.node->isRunning()) continue;
        // The action stays where it is until the sweep, though a start during its step may move
        // the entries: they are read again after it.
        Action* action = e.action.get();
        action->step(dt);
        // A callback may have stopped this very action; then it is already out of the index.
        Entry& after = order_[i];
        if (!after.dead && action->isDone()) {
            after.dead = true;
            ++dead_;
            diedInStep_.push_back(static_cast<uint32_t>(i));
            unindex(static_cast<uint32_t>(i));
        }
    }
    updating_ = false;
    dropDiedInStep();
    if (dead_ >= kSweepAtLeast && dead_ * 2 >= order_.size()) sweep();
}

void ActionManager::dropDiedInStep() {
    if (diedInStep_.empty()) return;
    // In start order, as a sweep drops them; moved out first and destroyed once the list is whole.
    std::sort(diedInStep_.begin(), diedInStep_.end());
    std::vector<ActionPtr> gone;
    gone.swap(gone_);
    for (uint32_t at : diedInStep_) gone.push_back(std::move(order_[at].action));
    diedInStep_.clear();
    gone.clear();
    if (gone.capacity() > gone_.capacity()) gone.swap(gone_);
}

void ActionManager::sweep() {
    assert(!updating_ && "swept while a step walks the list");
    if (dead_ == 0) return;
    dead_ = 0;
    // The dead entries' actions are moved out first and destroyed once the list and the slots are
    // whole again; a destructor that starts or stops actions meanwhile finds gone_ taken.
    std::vector<ActionPtr> gone;
    gone.swap(gone_);
    moved_.resize(order_.size());
    uint32_t keep = 0;
    for (uint32_t i = 0; i < order_.size(); ++i) {
        Entry& e = order_[i];
        if (e.dead) {
            if (e.action) gone.push_back(std::move(e.action));
            continue;
        }
        moved_[i] = keep;
        if (keep != i) order_[keep] = std::move(e);
        ++keep;
    }
    order_.erase(order_.begin() + keep, order_.end());
    // Only live entries are listed in the slots.
    for (Slot& slot : slots_)
        for (uint32_t& at : slot.entries) at = moved_[at];
    gone.clear();
    if (gone.capacity() > gone_.capacity()) gone.swap(gone_);
}

void ActionManager::clear() {
    assert(!updating_ && "cleared from inside a step");
    std::vector<Entry> all;
    all.swap(order_);
    diedInStep_.clear();
    // Every node still in a slot is alive (a freed node leaves its slot), so its index can be reset;
    // a node that a destroyed action frees below then finds no slot.
    for (Slot& slot : slots_)
        if (slot.node != nullptr) slot.node->actionSlot_ = -1;
    std::vector<Slot> slots;
    slots.swap(slots_);
    freeSlots_.clear();
    dead_ = 0;
}

}  // namespace eng
