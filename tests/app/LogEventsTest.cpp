// Outside events in a run log replay as the backend that recorded them played them: the game sent to
// the background and back (a hidden page, a minimised window) runs no frame in between, another tab
// taking the game over ends the session, and a save that was lost (a full disk) is lost again. A log
// that has them where they were replays to the store the run left; one that moved or dropped them is
// refused with its reason. The browser and the window record the first two; here they go into a
// recorded headless run as those backends would write them. Lost saves are real: the run is recorded
// on a tmpfs with no room left.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "engine/runlog/RunLogReader.h"
#include "engine/runlog/RunLogWriter.h"
#include "store/UserData.h"
#include "support/CaseName.h"
#include "support/MidGameRun.h"
#include "support/Subprocess.h"
#include "support/TinyDisk.h"

namespace {

using namespace eng;

struct Recorded {
    TempDir dir;
    RunResult result;
    RunLog log;
    std::string storeDigest;
    // Why the run could not be recorded here; empty when it was.
    std::string skip;
};

std::string digestOf(const std::string& store) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    char digest[20];
    std::snprintf(digest, sizeof digest, "%016" PRIx64, UserData::storeDigest(db));
    sqlite3_close(db);
    return digest;
}

const Recorded& recorded() {
    static Recorded* r = [] {
        auto* made = new Recorded;
        made->result = MidGameRun::record(made->dir);
        std::string why;
        RunLogReader::read(made->dir.read(MidGameRun::kLogFile), made->log, why);
        made->storeDigest =
            digestOf(made->dir.file(std::string(MidGameRun::kDataFolder) + "/UserData.sqlite"));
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

struct EventCase {
    const char* name;
    std::function<void(Records&)> change;
    // Empty: the log replays to the store the run left.
    const char* reason;
};

const std::vector<EventCase>& cases() {
    static const std::vector<EventCase> all = {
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

class LogEvents : public testing::TestWithParam<EventCase> {};

// Verifies the recorded log changed as the case says: to the store the run left, or refused with
// the case's reason.
void expectVerify(const Recorded& r, const EventCase& c) {
    ASSERT_TRUE(std::holds_alternative<Checkpoint>(r.log.sessions.at(0).records.back()));
    RunLog log = r.log;
    c.change(log.sessions[0].records);
    const std::vector<uint8_t> bytes = RunLogWriter::encode(log);
    TempDir dir;
    dir.write("events.log", std::string(bytes.begin(), bytes.end()));
    const RunResult result = runTalvex({"--verify", dir.file("events.log")}, dir.path());
    const std::string tail = result.err.substr(result.err.size() > 2000 ? result.err.size() - 2000 : 0);
    if (*c.reason == '\0') {
        ASSERT_EQ(result.status, 0) << tail;
        EXPECT_NE(result.out.find("store " + r.storeDigest + "\n"), std::string::npos) << result.out;
        return;
    }
    EXPECT_EQ(result.status, 1) << result.out;
    EXPECT_NE(result.err.find(std::string("talvex: the log does not replay: ") + c.reason), std::string::npos)
        << tail;
}

TEST_P(LogEvents, ReplayWhereTheyHappenedAndNowhereElse) {
    const Recorded& r = recorded();
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    expectVerify(r, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cases, LogEvents, testing::ValuesIn(cases()), CaseName());

// The run recorded on a disk with no room left once the planted store is on it: every save the
// run makes is lost, and the game plays on saying so.
const Recorded& onAFullDisk() {
    static Recorded* r = [] {
        auto* made = new Recorded;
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
        std::string why;
        RunLogReader::read(made->dir.read(MidGameRun::kLogFile), made->log, why);
        made->storeDigest = digestOf(data + "/UserData.sqlite");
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

const std::vector<EventCase>& lostSaves() {
    static const std::vector<EventCase> all = {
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

class LogLostSaves : public testing::TestWithParam<EventCase> {};

TEST_P(LogLostSaves, ReplayLostAsTheRunLostThem) {
    const Recorded& r = onAFullDisk();
    if (!r.skip.empty()) GTEST_SKIP() << r.skip;
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    expectVerify(r, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cases, LogLostSaves, testing::ValuesIn(lostSaves()), CaseName());

// The game reacts to the lost saves in the replay as it did in the run: the same notice, the same
// store health, the same everything its state dump shows.
TEST(LogLostSaves, TheReplayShowsWhatTheRunShowed) {
    const Recorded& r = onAFullDisk();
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
