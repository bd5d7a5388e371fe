// The game service's answers and its modal screens in a run log. A player opens the leaderboard and
// the achievements from the menu and closes each with the back key, then plays a wave: the log holds
// each answer of the service and each screen opened and closed. The replay answers from the log, so
// a screen that could not open in the run does not open in the replay; and the screens it opens and
// closes must come after the same frames as the log's, so an answer or a screen moved, dropped or
// changed is refused with its reason.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "bridge/GSCommunicator.h"
#include "support/CaseName.h"
#include "support/RecordedLog.h"
#include "support/Subprocess.h"

namespace {

using namespace eng;
using Records = std::vector<LogRecord>;

// The menu's rank and achievement buttons, then its play button; the battle's how-to closed with the
// back key and the first wave started.
constexpr const char* kScript =
    "2.5 tap 621 160\n"
    "3.5 back\n"
    "4.0 tap 822.667 160\n"
    "5.0 back\n"
    "5.5 tap 621 1878\n"
    "8.0 back\n"
    "8.5 tap 621 1878\n";
constexpr const char* kSeconds = "30";

const RecordedLog& recorded() {
    static RecordedLog* r = [] {
        auto* made = new RecordedLog;
        made->dir.write("play.txt", kScript);
        made->result =
            runTalvex({"--headless", "--data", made->dir.file("data"), "--seed", "5", "--seconds", kSeconds,
                       "--script", made->dir.file("play.txt"), "--record", made->dir.file("run.log")},
                      made->dir.path());
        made->readBack("run.log", made->dir.file("data/UserData.sqlite"));
        return made;
    }();
    return *r;
}

// Index of the `nth` event of a kind (from 0); the records' size if there is none.
size_t findEvent(const Records& list, LogEvent kind, int nth = 0) {
    for (size_t i = 0; i < list.size(); ++i) {
        const auto* e = std::get_if<OutsideEvent>(&list[i]);
        if (e != nullptr && e->kind == kind && nth-- == 0) return i;
    }
    ADD_FAILURE() << "no such event in the log";
    return list.size();
}

// Moves the record at `at` behind one more frame: the first frame of the next run goes before it.
void oneFrameLater(Records& list, size_t at) {
    for (size_t i = at + 1; i < list.size(); ++i) {
        auto* run = std::get_if<FrameRun>(&list[i]);
        if (run == nullptr) continue;
        const FrameRun one{run->step, 1, 0};
        run->frames -= 1;
        list.insert(list.begin() + static_cast<long>(at), one);
        return;
    }
    ADD_FAILURE() << "no frame after the record";
}

const std::vector<LogChange>& changes() {
    static const std::vector<LogChange> all = {
        {"answered and shown as they were", [](Records&) {}, ""},
        {"the leaderboard could not open",
         [](Records& list) {
             std::get<OutsideEvent>(list.at(findEvent(list, LogEvent::ServiceAnswer))).value =
                 GSCommunicator::answerEvent(GSCommunicator::Screen::Leaderboard, 0);
         },
         "a modal screen out of place: the log opened a modal screen after frame"},
        {"an answer left out",
         [](Records& list) {
             list.erase(list.begin() + static_cast<long>(findEvent(list, LogEvent::ServiceAnswer)));
         },
         "a modal screen out of place"},
        {"an answer a frame later",
         [](Records& list) { oneFrameLater(list, findEvent(list, LogEvent::ServiceAnswer, 1)); },
         "a game service answer out of place"},
        {"a screen closed a frame later",
         [](Records& list) { oneFrameLater(list, findEvent(list, LogEvent::ModalClosed)); },
         "a modal screen out of place: the log closed a modal screen after frame"},
        {"a screen's close left out",
         [](Records& list) {
             list.erase(list.begin() + static_cast<long>(findEvent(list, LogEvent::ModalClosed, 1)));
         },
         "a modal screen out of place"},
    };
    return all;
}

class LogServiceEvents : public testing::TestWithParam<LogChange> {};

TEST_P(LogServiceEvents, ReplayAsTheServiceAnsweredAndTheScreensCame) {
    const RecordedLog& r = recorded();
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    expectVerify(r, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cases, LogServiceEvents, testing::ValuesIn(changes()), CaseName());

}  // namespace
