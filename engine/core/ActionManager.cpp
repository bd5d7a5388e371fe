#include "engine/core/ActionManager.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace eng {

Action* ActionManager::add(Node* node, ActionPtr action) {
    Action* raw = action.get();
    entries_.push_back(std::make_unique<Entry>(Entry{node, std::move(action)}));
    return raw;
}

void ActionManager::stopAll(const Node* node) {
    for (auto& e : entries_)
        if (e->node == node && !e->dead) e->dead = hasDead_ = true;
    if (!updating_) compact();
}

void ActionManager::stopByTag(const Node* node, int tag) {
    for (auto& e : entries_)
        if (e->node == node && !e->dead && e->action->tag() == tag) e->dead = hasDead_ = true;
    if (!updating_) compact();
}

int ActionManager::count(const Node* node) const {
    int n = 0;
    for (const auto& e : entries_)
        if (e->node == node && !e->dead) ++n;
    return n;
}

void ActionManager::update(float dt) {
    updating_ = true;
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        // The vector may grow during the loop, but the entry itself does not move.
        Entry* e = entries_[i].get();
        if (e->dead || !e->node->isRunning()) continue;
        e->action->step(dt);
        if (e->action->isDone()) e->dead = hasDead_ = true;
    }
    updating_ = false;
    compact();
}

void ActionManager::compact() {
    if (!hasDead_) return;
    hasDead_ = false;
    // Moved out first: destroying an action may release a node whose destructor comes back here.
    std::vector<std::unique_ptr<Entry>> dead;
    auto keep = std::stable_partition(entries_.begin(), entries_.end(),
                                      [](const std::unique_ptr<Entry>& e) { return !e->dead; });
    for (auto it = keep; it != entries_.end(); ++it) dead.push_back(std::move(*it));
    entries_.erase(keep, entries_.end());
}

void ActionManager::clear() {
    std::vector<std::unique_ptr<Entry>> all;
    all.swap(entries_);
    hasDead_ = false;
}

}  // namespace eng
