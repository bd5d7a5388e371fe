// The outside events a game notes in its run log as they happen inside its own code: a lost save,
// the game service's answer, a modal screen opened or closed. A replay gives the game the log's
// lost saves and answers, and its own log must then note the very same events after the very same
// frames; the first that differs is the reason a log does not replay.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/runlog/RunLog.h"

class NotedEvents {
public:
    struct Noted {
        uint64_t frame = 0;  // frames of the session before it
        eng::OutsideEvent event;
        bool operator==(const Noted&) const = default;
    };

    // The noted events of a session, in order.
    static NotedEvents of(const eng::LogSession& session);
    // The values of the events of one kind, in order.
    std::vector<int64_t> values(eng::LogEvent kind) const;
    // Empty when both noted the same; otherwise the reason, from the log's side.
    static std::string difference(const NotedEvents& logged, const NotedEvents& replayed);

private:
    std::vector<Noted> noted_;
};
