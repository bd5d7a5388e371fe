// Timers and per-frame updates on the scene clock. Each timer belongs to a node and is known by its
// name; the same name on the same node is the same timer.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Ref.h"

namespace eng {

class Node;

class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    // Runs due timers and then the per-frame updates of running nodes, in the order they were enabled.
    void tick(float dt);

    void addTimer(Node* owner, const std::string& name, float interval, float delay, bool once, bool paused,
                  std::function<void(float)> fn);
    void removeTimer(Node* owner, const std::string& name);
    void removeTimers(Node* owner);
    bool hasTimer(const Node* owner, const std::string& name) const;

    void addUpdate(Node* node);
    void removeUpdate(Node* node);

    void clear();

private:
    struct Impl;
    Impl* impl_;
};

}  // namespace eng
