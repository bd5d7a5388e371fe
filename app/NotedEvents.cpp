/*
 * Gathers the events a session noted, each stamped with the number of frames run before it, and
 * compares two such lists in step. Building a list walks the session's records once, so their
 * order decides each stamp. The comparison stops at the first mismatch and words its reason with
 * the phrase helpers, which expect only the kinds the filter lets in.
 */
#include "NotedEvents.h"

#include <variant>

namespace {

bool isNoted(eng::LogEvent kind) {
    return kind == eng::LogEvent::SaveFailed || kind == eng::LogEvent::ServiceAnswer ||
           kind == eng::LogEvent::ModalOpened || kind == eng::LogEvent::ModalClosed;
}

std::string what(const eng::OutsideEvent& event) {
    const std::string value = std::to_string(event.value);
    switch (event.kind) {
        case eng::LogEvent::SaveFailed:
            return "lost the store's transaction " + value;
        case eng::LogEvent::ServiceAnswer:
            return "had the game service's answer " + value;
        case eng::LogEvent::ModalOpened:
            return "opened a modal screen";
        // Only a closed modal gets here, since a list holds just the four kinds isNoted accepts; a
        // kind added there needs its own case here.
        default:
            return "closed a modal screen";
    }
}

std::string outOfPlace(eng::LogEvent kind) {
    switch (kind) {
        case eng::LogEvent::SaveFailed:
            return "a lost save out of place";
        case eng::LogEvent::ServiceAnswer:
            return "a game service answer out of place";
        default:
            return "a modal screen out of place";
    }
}

std::string said(const NotedEvents::Noted& noted) {
    return what(noted.event) + " after frame " + std::to_string(noted.frame);
}

}  // namespace

NotedEvents NotedEvents::of(const eng::LogSession& session) {
    NotedEvents all;
    uint64_t frame = 0;
    for (const eng::LogRecord& record : session.records) {
        // One record may stand for many frames: after runs of 10 and 5, an event is stamped 15.
        if (const auto* run = std::get_if<eng::FrameRun>(&record)) frame += run->frames;
        const auto* event = std::get_if<eng::OutsideEvent>(&record);
        if (event != nullptr && isNoted(event->kind)) all.noted_.push_back({frame, *event});
    }
    return all;
}

std::vector<int64_t> NotedEvents::values(eng::LogEvent kind) const {
    std::vector<int64_t> out;
    for (const Noted& n : noted_)
        if (n.event.kind == kind) out.push_back(n.event.value);
    return out;
}

std::string NotedEvents::difference(const NotedEvents& logged, const NotedEvents& replayed) {
    const std::vector<Noted>& log = logged.noted_;
    const std::vector<Noted>& replay = replayed.noted_;
    for (size_t i = 0; i < log.size(); ++i) {
        const std::string head = outOfPlace(log[i].event.kind) + ": the log " + said(log[i]);
        if (i >= replay.size()) return head + ", the replay never did";
        // The frame counts too, so the same event after frame 15 instead of 14 is a difference.
        if (!(log[i] == replay[i])) return head + ", the replay " + said(replay[i]);
    }
    // Every logged event has matched by now, so with 2 logged and 3 replayed, index 2 is the first
    // extra one.
    if (replay.size() > log.size())
        return outOfPlace(replay[log.size()].event.kind) + ": the replay " + said(replay[log.size()]) +
               ", the log never did";
    return "";
}
