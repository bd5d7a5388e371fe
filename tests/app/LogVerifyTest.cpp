// A run recorded from the driver verifies to the very store it left, and a log that was changed
// does not: each tampering is refused with its reason. The changed logs are encoded again with
// right checksums, as a forger would, so what refuses them is the replay, not the log's own checks.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "engine/runlog/RunLogReader.h"
#include "engine/runlog/RunLogWriter.h"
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
    std::string bytes;
    RunLog log;
    RunResult result;
    std::string storeDigest;
};

const Recorded& recorded() {
    static Recorded* r = [] {
        auto* made = new Recorded;
        made->result = MidGameRun::record(made->dir);
        made->bytes = made->dir.read(MidGameRun::kLogFile);
        std::string why;
        RunLogReader::read(made->bytes, made->log, why);
        sqlite3* db = nullptr;
        sqlite3_open(made->dir.file(std::string(MidGameRun::kDataFolder) + "/UserData.sqlite").c_str(), &db);
        char digest[20];
        std::snprintf(digest, sizeof digest, "%016" PRIx64, UserData::storeDigest(db));
        sqlite3_close(db);
        made->storeDigest = digest;
        return made;
    }();
    return *r;
}

RunResult verify(const TempDir& dir, const std::string& bytes) {
    dir.write("changed.log", bytes);
    return runTalvex({"--verify", dir.file("changed.log")}, dir.path());
}

std::string encoded(const RunLog& log) {
    const std::vector<uint8_t> bytes = RunLogWriter::encode(log);
    return {bytes.begin(), bytes.end()};
}

std::vector<LogRecord>& records(RunLog& log) { return log.sessions.at(0).records; }

// Index of the first record of a kind after `from` for which `fits` holds; the records' size if none.
template <class T>
size_t find(const std::vector<LogRecord>& list, size_t from, const std::function<bool(const T&)>& fits) {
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
        saves += std::holds_alternative<Checkpoint>(record);
        touches += std::holds_alternative<TouchInput>(record);
    }
    EXPECT_GT(saves, 3u) << "the run saved its waves";
    EXPECT_GT(touches, 10u);
    TempDir dir;
    const RunResult result = verify(dir, r.bytes);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("store " + r.storeDigest + "\n"), std::string::npos)
        << result.out << " is not the store the run left, " << r.storeDigest;
    EXPECT_NE(result.out.find("best "), std::string::npos) << result.out;
    const uint32_t wave = std::get<Checkpoint>(r.log.sessions[0].records.back()).wave;
    EXPECT_NE(result.out.find("wave " + std::to_string(wave) + "\n"), std::string::npos) << result.out;
}

struct Tampering {
    const char* name;
    // Changes the log; returns the bytes to verify.
    std::function<std::string(RunLog, const std::string& bytes)> change;
    const char* reason;
};

const std::vector<Tampering>& tamperings() {
    static const std::vector<Tampering> all = {
        {"one input moved by a frame",
         [](RunLog log, const std::string&) {
             auto& list = records(log);
             // The fast button's press, the run's second press: one frame of the run before it goes
             // after it instead.
             auto pressed = [](const TouchInput& t) { return t.phase == TouchPhase::Down; };
             const size_t first = find<TouchInput>(list, 0, pressed);
             const size_t at = find<TouchInput>(list, first + 1, pressed);
             auto& before = std::get<FrameRun>(list.at(at - 1));
             before.frames -= 1;
             const FrameRun one{before.step, 1, 0};
             list.insert(list.begin() + static_cast<long>(at) + 1, one);
             return encoded(log);
         },
         "edited inputs"},
        {"a time step changed in its last bit",
         [](RunLog log, const std::string&) {
             auto& list = records(log);
             const size_t at = find<FrameRun>(list, 0, [](const FrameRun& f) { return f.frames > 2; });
             FrameRun& run = std::get<FrameRun>(list.at(at));
             uint32_t bits = 0;
             std::memcpy(&bits, &run.step, sizeof bits);
             ++bits;
             FrameRun changed{0, 1, 0};
             std::memcpy(&changed.step, &bits, sizeof bits);
             run.frames -= 1;
             list.insert(list.begin() + static_cast<long>(at) + 1, changed);
             return encoded(log);
         },
         "a changed step"},
        {"a wave number edited",
         [](RunLog log, const std::string&) {
             std::get<Checkpoint>(records(log).back()).wave += 1;
             return encoded(log);
         },
         "a claimed wave not reached"},
        {"a run's end claiming another wave",
         [](RunLog log, const std::string&) {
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
             start.insert(at + best.size(), "1");
             return encoded(log);
         },
         "the replay left another store"},
        {"a starting state this game cannot hold",
         [](RunLog log, const std::string&) {
             log.sessions.at(0).start += ",7";
             return encoded(log);
         },
         "a starting state this game cannot hold"},
        {"sessions reordered",
         [](RunLog, const std::string& bytes) {
             // The session chunk moved behind the frames it began: the frames come before any session.
             RunLogWriter head;
             head.startRun(recorded().log.build);
             const size_t headSize = head.pending().size();
             const std::string rest = bytes.substr(headSize);
             RunLogWriter session;
             session.beginSession(0, 0, recorded().log.sessions[0].start);
             const size_t sessionSize = session.pending().size();
             return bytes.substr(0, headSize) + rest.substr(sessionSize) + rest.substr(0, sessionSize);
         },
         "no run log"},
        {"a log cut short",
         [](RunLog, const std::string& bytes) { return bytes.substr(0, bytes.size() - bytes.size() / 3); },
         "no run log"},
        {"random bytes",
         [](RunLog, const std::string& bytes) {
             std::mt19937 random(11);
             std::string noise(bytes.size(), '\0');
             for (char& c : noise) c = static_cast<char>(random());
             return noise;
         },
         "no run log"},
        {"a build it has no verifier for",
         [](RunLog log, const std::string&) {
             log.build.commit += "x";
             return encoded(log);
         },
         "a build this verifier cannot replay"},
    };
    return all;
}

class LogTampering : public testing::TestWithParam<Tampering> {};

TEST_P(LogTampering, IsRefusedWithItsReason) {
    const Recorded& r = recorded();
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    TempDir dir;
    const RunResult result = verify(dir, GetParam().change(r.log, r.bytes));
    EXPECT_EQ(result.status, 1) << result.out;
    const size_t said = result.err.find("talvex: the log does not replay: ");
    ASSERT_NE(said, std::string::npos)
        << result.err.substr(result.err.size() > 2000 ? result.err.size() - 2000 : 0);
    EXPECT_EQ(result.err.find(GetParam().reason, said),
              said + std::strlen("talvex: the log does not replay: "))
        << result.err.substr(result.err.size() > 2000 ? result.err.size() - 2000 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, LogTampering, testing::ValuesIn(tamperings()), CaseName());

}  // namespace
