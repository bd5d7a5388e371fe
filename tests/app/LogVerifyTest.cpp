// A run recorded from the driver verifies to the very store it left, a run played over three
// launches verifies from the log its store kept, and a log that was changed does not: each
// tampering is refused with its reason. The changed logs are encoded again with right checksums, as
// a forger would, so what refuses them is the replay, not the log's own checks.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Random.h"
#include "engine/runlog/RunLogReader.h"
#include "engine/runlog/RunLogWriter.h"
#include "store/RunStart.h"
#include "store/UserData.h"
#include "support/CaseName.h"
#include "support/MidGameRun.h"
#include "support/Subprocess.h"

namespace {

using namespace eng;

// One recorded run for every case: the planted mid-game store (a player with a best wave and the
// fast mode on, resuming a saved run), its script of waves with the fast button held and one more
// chance taken.
struct Recorded {
    TempDir dir;
    // The log as written, for changes made to raw bytes; `log` is the same log decoded, for
    // changes made to its records.
    std::string bytes;
    RunLog log;
    RunResult result;
    // The digest of the store as the run left it, in the form the verifier prints after "store ".
    std::string storeDigest;
};

std::string digestOf(const std::string& storeFile);

// The static is filled on the first call and shared afterwards, so the game is played once however
// many cases use it. Cases must not change it: they get a copy of the log and write to folders of
// their own.
const Recorded& recorded() {
    static Recorded* r = [] {
        auto* made = new Recorded;
        made->result = MidGameRun::record(made->dir);
        made->bytes = made->dir.read(MidGameRun::kLogFile);
        std::string why;
        // The result is not looked at here, since a gtest assertion has no test to stop yet; the
        // tests assert that the sessions are there before they rely on them.
        RunLogReader::read(made->bytes, made->log, why);
        made->storeDigest =
            digestOf(made->dir.file(std::string(MidGameRun::kDataFolder) + "/UserData.sqlite"));
        return made;
    }();
    return *r;
}

// Opens the store read-only, so taking the digest cannot alter what is compared. Sixteen digits
// padded with zeros and the closing zero byte take 17 of the 20 characters, and the padding keeps
// a small digest equal to the verifier's text.
std::string digestOf(const std::string& storeFile) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(storeFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    char digest[20];
    std::snprintf(digest, sizeof digest, "%016" PRIx64, UserData::storeDigest(db));
    sqlite3_close(db);
    return digest;
}

// The planted mid-game run played on over three launches, each ending inside a wave, and the log
// its store kept, exported as a player would.
const Recorded& threeLaunches() {
    static Recorded* r = [] {
        auto* made = new Recorded;
        const std::string data = made->dir.file(MidGameRun::kDataFolder);
        MidGameRun::plantStore(data);
        made->dir.write("play.txt", MidGameRun::script());
        // The store is planted once, before the loop, and each launch gets the same data folder,
        // so the second and third go on from what the one before saved.
        for (const char* seed : {"30", "31", "32"}) {
            std::vector<std::string> args =
                MidGameRun::arguments(data, made->dir.file("play.txt"), made->dir.file("dump.json"));
            // Replaces the seed's value by its position. This relies on the order of the list
            // MidGameRun::arguments returns: an argument added before it there would make this
            // overwrite another one.
            args[4] = seed;
            made->result = runTalvex(args, made->dir.path());
            // Leaves with the failed launch in `result`, so the test's first assertion shows its
            // error. Going on would replace it with the result of the export.
            if (made->result.status != 0) return made;
        }
        made->result = runTalvex({"--data", data, "--export-log", "current", made->dir.file("run.log")},
                                 made->dir.path());
        made->bytes = made->dir.read("run.log");
        std::string why;
        RunLogReader::read(made->bytes, made->log, why);
        made->storeDigest = digestOf(data + "/UserData.sqlite");
        return made;
    }();
    return *r;
}

// Writes the bytes into the caller's folder, not the shared recording's, so one case's changed log
// cannot reach another.
RunResult verify(const TempDir& dir, const std::string& bytes) {
    dir.write("changed.log", bytes);
    return runTalvex({"--verify", dir.file("changed.log")}, dir.path());
}

std::string encoded(const RunLog& log) {
    const std::vector<uint8_t> bytes = RunLogWriter::encode(log);
    // Built from a range because a log may hold zero bytes, at which a string made from a plain
    // pointer would end.
    return {bytes.begin(), bytes.end()};
}

// The first session's records, which is the whole run for the log of one launch. at() throws on a
// log without sessions, so the case fails instead of reading past the end.
std::vector<LogRecord>& records(RunLog& log) { return log.sessions.at(0).records; }

// Index of the first record of a kind after `from` for which `fits` holds; the records' size if none.
template <class T>
size_t find(const std::vector<LogRecord>& list, size_t from, const std::function<bool(const T&)>& fits) {
    // The search includes `from` itself: to get the next match, pass the last index plus one. When
    // nothing fits, the size returned makes a later list.at() throw.
    for (size_t i = from; i < list.size(); ++i)
        if (const T* r = std::get_if<T>(&list[i]); r != nullptr && fits(*r)) return i;
    return list.size();
}

TEST(LogVerify, ARecordedRunVerifiesToTheStoreItLeft) {
    const Recorded& r = recorded();
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    ASSERT_FALSE(r.log.sessions.empty()) << "the run wrote no log";
    size_t saves = 0, touches = 0;
    for (const LogRecord& record : r.log.sessions[0].records) {
        // holds_alternative gives a bool, which adds one for a match and nothing otherwise.
        saves += std::holds_alternative<Checkpoint>(record);
        touches += std::holds_alternative<TouchInput>(record);
    }
    // A log without saves or touches could verify and prove little, so the recording has to hold
    // enough of both first.
    EXPECT_GT(saves, 3u) << "the run saved its waves";
    EXPECT_GT(touches, 10u);
    TempDir dir;
    const RunResult result = verify(dir, r.bytes);
    ASSERT_EQ(result.status, 0) << result.err;
    // The line break is part of the search, so the digest must end the line and not merely begin a
    // longer value.
    EXPECT_NE(result.out.find("store " + r.storeDigest + "\n"), std::string::npos)
        << result.out << " is not the store the run left, " << r.storeDigest;
    EXPECT_NE(result.out.find("best "), std::string::npos) << result.out;
    // Relies on the log's last record being a save; std::get throws if it is anything else. With
    // the line break below, "wave 5" is not found in "wave 50".
    const uint32_t wave = std::get<Checkpoint>(r.log.sessions[0].records.back()).wave;
    EXPECT_NE(result.out.find("wave " + std::to_string(wave) + "\n"), std::string::npos) << result.out;
}

TEST(LogVerify, ARunOverThreeLaunchesVerifiesFromTheLogItsStoreKept) {
    const Recorded& r = threeLaunches();
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    ASSERT_EQ(r.log.sessions.size(), 3u) << "each launch is a session of the run's log";
    for (const LogSession& session : r.log.sessions) {
        EXPECT_TRUE(std::any_of(session.records.begin(), session.records.end(), [](const LogRecord& rec) {
            return std::holds_alternative<Checkpoint>(rec);
        }));
    }
    // The first session begins from the planted store; the later ones must begin with this line.
    // The case that edits a later session's generator looks for the same words.
    EXPECT_EQ(r.log.sessions[1].start.rfind("launch seed ", 0), 0u) << "a resumed launch's session";
    // The two starts must differ, or swapping these sessions would leave their starts in order and
    // the reordering case would prove less.
    EXPECT_NE(r.log.sessions[1].start, r.log.sessions[2].start);
    TempDir dir;
    const RunResult result = verify(dir, r.bytes);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("store " + r.storeDigest + "\n"), std::string::npos)
        << result.out << " is not the store the three launches left, " << r.storeDigest;
    EXPECT_NE(result.out.find("sessions 3\n"), std::string::npos) << result.out;
}

// `change` takes the log by value, so a case may edit it freely while the shared recording stays
// as it was. Most cases return the edited log encoded again; those that ignore the log work on the
// bytes.
struct Tampering {
    const char* name;
    // Changes the log; returns the bytes to verify.
    std::function<std::string(RunLog, const std::string& bytes)> change;
    // The words that must stand directly after the driver's refusal prefix. The message may go on
    // after them, so a reason can be just its beginning.
    const char* reason;
    // The log of three launches instead of the one-launch run.
    bool threeLaunches = false;
};

// The line of a session's start that holds `head`, replaced by what `change` makes of it.
std::string editedLine(std::string start, const std::string& head,
                       const std::function<std::string(const std::string&)>& change) {
    // The piece runs from `head`, not from the start of its line, up to the line break, which is
    // kept, or to the end of the text. If `head` is missing, substr throws and the case fails, so
    // an edit cannot silently do nothing.
    const size_t at = start.find(head);
    const size_t end = start.find('\n', at);
    const size_t length = end == std::string::npos ? std::string::npos : end - at;
    return start.replace(at, length, change(start.substr(at, length)));
}

const std::vector<Tampering>& tamperings() {
    // The list is built when the cases are registered, before any test runs. It therefore holds
    // functions: the recordings are made only when a test calls for them.
    static const std::vector<Tampering> all = {
        {"one input moved by a frame",
         [](RunLog log, const std::string&) {
             auto& list = records(log);
             // The fast button's press, the run's second press: one frame of the run before it goes
             // after it instead.
             auto pressed = [](const TouchInput& t) { return t.phase == TouchPhase::Down; };
             const size_t first = find<TouchInput>(list, 0, pressed);
             const size_t at = find<TouchInput>(list, first + 1, pressed);
             // The record before the press must be a run of frames, or std::get throws. With 40
             // frames before it, the press ends up after 39 and one frame follows it: the total is
             // unchanged and the press comes one frame early.
             auto& before = std::get<FrameRun>(list.at(at - 1));
             before.frames -= 1;
             // The frame is built before the insert, which may move the records and leave `before`
             // pointing nowhere.
             const FrameRun one{before.step, 1, 0};
             list.insert(list.begin() + static_cast<long>(at) + 1, one);
             return encoded(log);
         },
         "edited inputs"},
        {"a time step changed in its last bit",
         [](RunLog log, const std::string&) {
             auto& list = records(log);
             // A run of at least three frames keeps two or more at the old step after giving one
             // away, so just one frame in the middle of the play differs.
             const size_t at = find<FrameRun>(list, 0, [](const FrameRun& f) { return f.frames > 2; });
             FrameRun& run = std::get<FrameRun>(list.at(at));
             uint32_t bits = 0;
             // Copying the bytes reads the step's bit pattern without breaking the aliasing rules.
             // One added to the pattern of a positive float gives the next larger one: for a step
             // of 1/60 s that is about 0.000000002 s more.
             std::memcpy(&bits, &run.step, sizeof bits);
             ++bits;
             FrameRun changed{0, 1, 0};
             std::memcpy(&changed.step, &bits, sizeof bits);
             // Done before the insert, which may move the records and make `run` invalid. The
             // number of frames stays the same; only one step's length changes.
             run.frames -= 1;
             list.insert(list.begin() + static_cast<long>(at) + 1, changed);
             return encoded(log);
         },
         "a changed step"},
        {"a wave number edited",
         [](RunLog log, const std::string&) {
             // Edits just the number the last save claims. The inputs are untouched, so the replay
             // reaches the true wave and the claim stands alone against it.
             std::get<Checkpoint>(records(log).back()).wave += 1;
             return encoded(log);
         },
         "a claimed wave not reached"},
        {"a run's end claiming another wave",
         [](RunLog log, const std::string&) {
             // Here the saves stay true and only the log's closing claim is wrong, five waves past
             // the last save.
             log.ended = true;
             log.finalWave = std::get<Checkpoint>(records(log).back()).wave + 5;
             return encoded(log);
         },
         "a claimed wave not reached"},
        {"a starting state edited",
         [](RunLog log, const std::string&) {
             std::string& start = log.sessions.at(0).start;
             const std::string best = std::string(UserData::kBestStage) + "=";
             const size_t at = start.find(best);
             // Puts a digit in front of the best wave's value, so 55 would become 155. The text
             // still reads as a valid state and the replay runs, but it ends in a store that
             // differs from the recorded one.
             start.insert(at + best.size(), "1");
             return encoded(log);
         },
         "the replay left another store"},
        {"a starting state this game cannot hold",
         [](RunLog log, const std::string&) {
             // Unlike the edit above, this leaves a text that cannot be taken as a state at all,
             // so it is refused for the state and not for the store it would lead to.
             log.sessions.at(0).start += ",7";
             return encoded(log);
         },
         "a starting state this game cannot hold"},
        {"a seed from outside on a run the log resumes",
         [](RunLog log, const std::string&) {
             // Names the seed on each session, so the sessions agree with each other. What remains
             // to refuse is that the first one resumes a saved run, whose state does not come from
             // such a seed.
             for (LogSession& session : log.sessions) session.externalSeed = 77;
             return encoded(log);
         },
         "a starting state the seed from outside does not give: session 1 resumes a run"},
        {"a new run over a saved one",
         [](RunLog log, const std::string&) {
             RunStart start;
             // The start is decoded, changed and encoded again so that it stays well formed. Both
             // generators get valid states, which leaves the saved run still in the store as the
             // one thing that contradicts a new run.
             RunStart::decode(log.sessions.at(0).start, start);
             start.from = RunStart::From::Run;
             start.generator = eng::Random::gameplayStateFor(1);
             start.cosmetic = eng::Random::gameplayStateFor(2);
             log.sessions.at(0).start = start.encode();
             return encoded(log);
         },
         "a starting state the game never records: a new run over a saved one"},
        {"a session moved behind its frames",
         [](RunLog, const std::string& bytes) {
             // The session chunk moved behind the frames it began: the frames come before any session.
             RunLogWriter head;
             // The two writers serve only to measure: the head and the session chunk are written
             // again to learn their lengths, and the bytes returned are all the recording's own.
             // The build and the start must be the recorded ones, or the cuts would fall in the
             // wrong places.
             head.startRun(recorded().log.build);
             const size_t headSize = head.pending().size();
             const std::string rest = bytes.substr(headSize);
             RunLogWriter session;
             session.beginSession(0, 0, recorded().log.sessions[0].start);
             const size_t sessionSize = session.pending().size();
             // With a head of 40 bytes and a session of 100, the result is bytes 0 to 39, then 140
             // to the end, then 40 to 139. Nothing is lost or altered, only the order.
             return bytes.substr(0, headSize) + rest.substr(sessionSize) + rest.substr(0, sessionSize);
         },
         "no run log"},
        {"a log cut short",
         [](RunLog, const std::string& bytes) { return bytes.substr(0, bytes.size() - bytes.size() / 3); },
         "no run log"},
        {"random bytes",
         [](RunLog, const std::string& bytes) {
             // A fixed seed gives the same noise in each run, so a failure can be repeated. The
             // noise is as long as the real log, so its length gives nothing away.
             std::mt19937 random(11);
             std::string noise(bytes.size(), '\0');
             for (char& c : noise) c = static_cast<char>(random());
             return noise;
         },
         "no run log"},
        {"sessions reordered",
         [](RunLog log, const std::string&) {
             // The refusals count sessions from one, so index 1 is their session 2. After the swap
             // it holds the third launch's start, which follows on from a store the first launch
             // did not leave.
             std::swap(log.sessions.at(1), log.sessions.at(2));
             return encoded(log);
         },
         "session 2 does not start where session 1 ended: its store", true},
        {"a later session's store edited",
         [](RunLog log, const std::string&) {
             std::string& start = log.sessions.at(2).start;
             const std::string best = std::string(UserData::kBestStage) + "=";
             // The same added digit as in the one-launch case, but in the third session: here the
             // state is compared with the store the second session ended in.
             start.insert(start.find(best) + best.size(), "1");
             return encoded(log);
         },
         "session 3 does not start where session 2 ended: its store", true},
        {"a later session's generator edited",
         [](RunLog log, const std::string&) {
             std::string& start = log.sessions.at(1).start;
             start = editedLine(start, "launch seed ", [](const std::string& line) {
                 // "launch seed " is 12 characters, so the number starts there. Flipping its
                 // lowest bit turns 30 into 31 and 31 into 30: the value is sure to differ, cannot
                 // overflow and still reads as a seed.
                 return "launch seed " + std::to_string(std::stoull(line.substr(12)) ^ 1);
             });
             return encoded(log);
         },
         "session 2 does not start where session 1 ended: its generator", true},
        {"a later session's seed from outside",
         [](RunLog log, const std::string&) {
             // Only the last session names the seed, so it disagrees with the one before it.
             log.sessions.at(2).externalSeed = 77;
             return encoded(log);
         },
         "session 3 does not start where session 2 ended: it names another seed from outside", true},
        {"a later session beginning a new run",
         [](RunLog log, const std::string&) {
             std::string& start = log.sessions.at(1).start;
             // Puts three lines, the run line and two generator states, in place of the first
             // line. The text from the first line break on is kept, so the store still matches and
             // only the new beginning is wrong.
             start = "run hidden 0\n" + eng::Random::gameplayStateFor(1) + "\n" +
                     eng::Random::gameplayStateFor(2) + start.substr(start.find('\n'));
             return encoded(log);
         },
         "session 2 does not start where session 1 ended: it begins a new run", true},
        {"an input of a later session moved by a frame",
         [](RunLog log, const std::string&) {
             // The fast button's press, as in the run of one launch.
             auto& list = log.sessions.at(2).records;
             auto pressed = [](const TouchInput& t) { return t.phase == TouchPhase::Down; };
             // The inner search finds the first press and the outer one starts just after it. As
             // in the one-launch case, the record before the second press has to be a run of
             // frames.
             const size_t at = find<TouchInput>(list, find<TouchInput>(list, 0, pressed) + 1, pressed);
             auto& before = std::get<FrameRun>(list.at(at - 1));
             before.frames -= 1;
             list.insert(list.begin() + static_cast<long>(at) + 1, FrameRun{before.step, 1, 0});
             return encoded(log);
         },
         "edited inputs", true},
        {"a build it has no verifier for",
         [](RunLog log, const std::string&) {
             // The inputs and saves are those of a good log; only the build's name differs, so the
             // refusal cannot come from the replay's result.
             log.build.commit += "x";
             return encoded(log);
         },
         "a build this verifier cannot replay"},
    };
    return all;
}

class LogTampering : public testing::TestWithParam<Tampering> {};

TEST_P(LogTampering, IsRefusedWithItsReason) {
    // The same recording must supply both the log and the bytes; the cases that edit a second or
    // third session need the one of three launches.
    const Recorded& r = GetParam().threeLaunches ? threeLaunches() : recorded();
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    TempDir dir;
    const RunResult result = verify(dir, GetParam().change(r.log, r.bytes));
    // Exactly 1, not just any failure, so a crash with another status does not pass for a refusal.
    EXPECT_EQ(result.status, 1) << result.out;
    const size_t said = result.err.find("talvex: the log does not replay: ");
    ASSERT_NE(said, std::string::npos)
        << result.err.substr(result.err.size() > 2000 ? result.err.size() - 2000 : 0);
    // The reason must begin right where the prefix ends, so the same words further on in the error
    // do not count. The prefix is written out three times here and the copies must stay alike.
    EXPECT_EQ(result.err.find(GetParam().reason, said),
              said + std::strlen("talvex: the log does not replay: "))
        << result.err.substr(result.err.size() > 2000 ? result.err.size() - 2000 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, LogTampering, testing::ValuesIn(tamperings()), CaseName());

}  // namespace
