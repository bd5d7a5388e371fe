// Outside events in a run log replay as the backend that recorded them played them: the game sent to
// the background and back (a hidden page, a minimised window) runs no frame in between, another tab
// taking the game over ends the session, and a save that was lost (a full disk) is lost again. A log
// that has them where they were replays to the store the run left; one that moved or dropped them is
// refused with its reason. The browser and the window record the first two; here they go into a
// recorded headless run as those backends would write them. Lost saves are real: the run is recorded
// on a tmpfs with no room left.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "support/CaseName.h"
#include "support/MidGameRun.h"
#include "support/RecordedLog.h"
#include "support/Subprocess.h"
#include "support/TinyDisk.h"

namespace {

using namespace eng;

const RecordedLog& recorded() {
    static RecordedLog* r = [] {
        auto* made = new RecordedLog;
        made->result = MidGameRun::record(made->dir);
        made->readBack(MidGameRun::kLogFile,
                       made->dir.file(std::string(MidGameRun::kDataFolder) + "/UserData.sqlite"));
        return made;
    }();
    return *r;
}

using Records = std::vector<LogRecord>;

// Splits the first run of many frames after the middle of the log, `frames` of its frames going into a
// run of their own; returns the index between the two, where events go.
size_t splitRun(Records& list, uint32_t frames) {
    for (size_t i = list.size() / 2; i < list.size(); ++i) {
        auto* run = std::get_if<FrameRun>(&list[i]);
        if (run == nullptr || run->frames <= frames + 1) continue;
        if (frames == 0) return i + 1;
        // The log's slices are the replay's business: it counts its own and compares them at saves.
        const FrameRun after{run->step, frames, 0};
        run->frames -= frames;
        list.insert(list.begin() + static_cast<long>(i) + 1, after);
        return i + 1;
    }
    ADD_FAILURE() << "no long run of frames in the log";
    return list.size();
}

void insert(Records& list, size_t at, std::initializer_list<LogEvent> kinds) {
    for (LogEvent kind : kinds) list.insert(list.begin() + static_cast<long>(at++), OutsideEvent{kind, 0});
}

const std::vector<LogChange>& cases() {
    static const std::vector<LogChange> all = {
        {"hidden and shown between two frames",
         [](Records& list) {
             insert(list, splitRun(list, 0), {LogEvent::PageHidden, LogEvent::PageShown});
         },
         ""},
        {"hidden a frame before it was",
         [](Records& list) {
             const size_t at = splitRun(list, 1);
             insert(list, at + 1, {LogEvent::PageShown});
             insert(list, at, {LogEvent::PageHidden});
         },
         "an outside event out of place: frames while the game was in the background"},
        {"hidden and never shown again",
         [](Records& list) { insert(list, splitRun(list, 0), {LogEvent::PageHidden}); },
         "an outside event out of place: frames while the game was in the background"},
        {"shown without being hidden",
         [](Records& list) { insert(list, splitRun(list, 0), {LogEvent::PageShown}); },
         "an outside event out of place: the game went to the background or came back twice"},
        {"taken over after the last frame",
         [](Records& list) { insert(list, list.size() - 1, {LogEvent::Takeover}); }, ""},
        {"taken over before the last frames",
         [](Records& list) { insert(list, splitRun(list, 3), {LogEvent::Takeover}); },
         "an outside event out of place: frames after another tab took the game over"},
    };
    return all;
}

class LogEvents : public testing::TestWithParam<LogChange> {};

TEST_P(LogEvents, ReplayWhereTheyHappenedAndNowhereElse) {
    const RecordedLog& r = recorded();
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    expectVerify(r, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cases, LogEvents, testing::ValuesIn(cases()), CaseName());

// The run recorded on a disk with no room left once the planted store is on it: every save the
// run makes is lost, and the game plays on saying so.
const RecordedLog& onAFullDisk() {
    static RecordedLog* r = [] {
        auto* made = new RecordedLog;
        TinyDisk disk(made->dir.file("disk"), 1024);
        if (!disk.ok) {
            made->skip = "no tmpfs can be mounted here";
            return made;
        }
        const std::string data = made->dir.file("disk/data");
        MidGameRun::plantStore(data);
        disk.fill(8 << 10);
        made->dir.write("play.txt", MidGameRun::script());
        std::vector<std::string> args =
            MidGameRun::arguments(data, made->dir.file("play.txt"), made->dir.file("dump.json"));
        args.insert(args.end(), {"--record", made->dir.file(MidGameRun::kLogFile)});
        made->result = runTalvex(args, made->dir.path());
        made->readBack(MidGameRun::kLogFile, data + "/UserData.sqlite");
        return made;
    }();
    return *r;
}

// The first lost save of the log.
size_t firstLost(const Records& list) {
    for (size_t i = 0; i < list.size(); ++i)
        if (const auto* e = std::get_if<OutsideEvent>(&list[i]);
            e != nullptr && e->kind == LogEvent::SaveFailed)
            return i;
    ADD_FAILURE() << "no lost save in the log";
    return list.size();
}

const std::vector<LogChange>& lostSaves() {
    static const std::vector<LogChange> all = {
        {"lost where they were", [](Records&) {}, ""},
        {"a lost save left out",
         [](Records& list) { list.erase(list.begin() + static_cast<long>(firstLost(list))); },
         "edited inputs"},
        {"a lost save a frame later",
         [](Records& list) {
             const size_t at = firstLost(list);
             for (size_t i = at + 1; i < list.size(); ++i) {
                 auto* run = std::get_if<FrameRun>(&list[i]);
                 if (run == nullptr) continue;
                 const FrameRun one{run->step, 1, 0};
                 run->frames -= 1;
                 list.insert(list.begin() + static_cast<long>(at), one);
                 return;
             }
         },
         "a lost save out of place"},
        {"another transaction lost",
         [](Records& list) { std::get<OutsideEvent>(list.at(firstLost(list))).value += 1; },
         "a lost save out of place"},
    };
    return all;
}

class LogLostSaves : public testing::TestWithParam<LogChange> {};

TEST_P(LogLostSaves, ReplayLostAsTheRunLostThem) {
    const RecordedLog& r = onAFullDisk();
    if (!r.skip.empty()) GTEST_SKIP() << r.skip;
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    expectVerify(r, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cases, LogLostSaves, testing::ValuesIn(lostSaves()), CaseName());

// The game reacts to the lost saves in the replay as it did in the run: the same notice, the same
// store health, the same everything its state dump shows.
TEST(LogLostSaves, TheReplayShowsWhatTheRunShowed) {
    const RecordedLog& r = onAFullDisk();
    if (!r.skip.empty()) GTEST_SKIP() << r.skip;
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    TempDir dir;
    const RunResult replayed = runTalvex(
        {"--replay", r.dir.file(MidGameRun::kLogFile), "--dump", dir.file("replay.json")}, dir.path());
    ASSERT_EQ(replayed.status, 0) << replayed.err.substr(
        replayed.err.size() > 2000 ? replayed.err.size() - 2000 : 0);
    const std::string recordedDump = r.dir.read("dump.json");
    EXPECT_NE(recordedDump.find("\"saveFailing\":true"), std::string::npos)
        << "the run was told its saves fail";
    EXPECT_EQ(dir.read("replay.json"), recordedDump);
}

}  // namespace
