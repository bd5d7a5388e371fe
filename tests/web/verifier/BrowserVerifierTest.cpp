// The browser build's verifier (talvex-verify.js under Node, the same WebAssembly game as the page's
// with the headless backend): a run recorded by the browser build's own driver, the mid-game run of
// waves with the fast button held and one more chance, verifies to the very store it left; a changed
// one is refused with its reason, as the desktop verifier refuses it; and each verifier refuses the
// other build's logs as logs of a build it has no verifier for.
//
// Environment: TALVEX_WEB_VERIFY_DIR (the web build's verify/ folder), TALVEX_NODE (node).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

#include "engine/runlog/RunLogReader.h"
#include "engine/runlog/RunLogWriter.h"
#include "store/UserData.h"
#include "support/MidGameRun.h"
#include "support/Subprocess.h"

namespace {

using namespace eng;

std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string verifyDir() { return env("TALVEX_WEB_VERIFY_DIR"); }

RunResult runNode(const std::string& script, std::vector<std::string> args, const std::string& cwd) {
    args.insert(args.begin(), verifyDir() + "/" + script);
    return runProgram(env("TALVEX_NODE"), args, cwd, 300);
}

std::string digestOf(const std::string& storeFile) {
    sqlite3* db = nullptr;
    sqlite3_open(storeFile.c_str(), &db);
    char digest[20];
    std::snprintf(digest, sizeof digest, "%016" PRIx64, UserData::storeDigest(db));
    sqlite3_close(db);
    return digest;
}

// The mid-game run recorded once by the browser build's driver.
struct WebRun {
    TempDir dir;
    RunResult result;
    std::string bytes;
    RunLog log;
    std::string storeDigest;
};

const WebRun& webRun() {
    static WebRun* r = [] {
        auto* made = new WebRun;
        const std::string data = made->dir.file(MidGameRun::kDataFolder);
        MidGameRun::plantStore(data);
        made->dir.write("play.txt", MidGameRun::script());
        std::vector<std::string> args =
            MidGameRun::arguments(data, made->dir.file("play.txt"), made->dir.file("dump.json"));
        args.insert(args.end(),
                    {"--record", made->dir.file(MidGameRun::kLogFile), "--assets", verifyDir() + "/assets"});
        made->result = runNode("talvex-driver.js", args, made->dir.path());
        made->bytes = made->dir.read(MidGameRun::kLogFile);
        std::string why;
        RunLogReader::read(made->bytes, made->log, why);
        made->storeDigest = digestOf(data + "/UserData.sqlite");
        return made;
    }();
    return *r;
}

RunResult verifyInNode(const TempDir& dir, const std::string& bytes) {
    dir.write("web.log", bytes);
    return runNode("talvex-verify.js", {dir.file("web.log")}, dir.path());
}

class BrowserVerifier : public testing::Test {
protected:
    void SetUp() override {
        if (verifyDir().empty() || env("TALVEX_NODE").empty())
            GTEST_SKIP() << "no browser build's verifier named";
        ASSERT_EQ(webRun().result.status, 0) << webRun().result.err;
        ASSERT_FALSE(webRun().log.sessions.empty()) << "the browser build's driver wrote no log";
    }
};

TEST_F(BrowserVerifier, ARunOfTheBrowserBuildVerifiesToTheStoreItLeft) {
    const WebRun& r = webRun();
    EXPECT_NE(r.log.build.compiler.find("emscripten"), std::string::npos) << r.log.build.compiler;
    size_t saves = 0, touches = 0;
    for (const LogRecord& record : r.log.sessions[0].records) {
        saves += std::holds_alternative<Checkpoint>(record);
        touches += std::holds_alternative<TouchInput>(record);
    }
    EXPECT_GT(saves, 3u) << "the run saved its waves";
    EXPECT_GT(touches, 10u);
    TempDir dir;
    const RunResult result = verifyInNode(dir, r.bytes);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("store " + r.storeDigest + "\n"), std::string::npos)
        << result.out << " is not the store the run left, " << r.storeDigest;
    const uint32_t wave = std::get<Checkpoint>(r.log.sessions[0].records.back()).wave;
    EXPECT_NE(result.out.find("wave " + std::to_string(wave) + "\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("best "), std::string::npos) << result.out;
}

// Changes the replay must find, each with the reason the desktop verifier gives for it too.
TEST_F(BrowserVerifier, RefusesAChangedLogWithItsReason) {
    struct Change {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    RunLog claimed = webRun().log;
    std::get<Checkpoint>(claimed.sessions[0].records.back()).wave += 1;
    const std::vector<uint8_t> edited = RunLogWriter::encode(claimed);
    const std::string& bytes = webRun().bytes;
    const std::vector<Change> changes = {
        {"a wave number edited", std::string(edited.begin(), edited.end()), "a claimed wave not reached"},
        {"a log cut short", bytes.substr(0, bytes.size() / 2), "no run log"},
    };
    for (const Change& change : changes) {
        TempDir dir;
        const RunResult result = verifyInNode(dir, change.bytes);
        EXPECT_EQ(result.status, 1) << change.what << ": " << result.out;
        EXPECT_NE(result.err.find(change.reason), std::string::npos) << change.what << ": " << result.err;
    }
}

TEST_F(BrowserVerifier, EachVerifierRefusesTheOtherBuildsLogs) {
    TempDir dir;
    dir.write("web.log", webRun().bytes);
    const RunResult desktop = runTalvex({"--verify", dir.file("web.log")}, dir.path());
    EXPECT_EQ(desktop.status, 1);
    EXPECT_NE(desktop.err.find("a build this verifier cannot replay"), std::string::npos) << desktop.err;
    EXPECT_NE(desktop.err.find("emscripten"), std::string::npos) << desktop.err;

    TempDir recorded;
    ASSERT_EQ(MidGameRun::record(recorded).status, 0);
    const RunResult node = verifyInNode(dir, recorded.read(MidGameRun::kLogFile));
    EXPECT_EQ(node.status, 1);
    EXPECT_NE(node.err.find("a build this verifier cannot replay"), std::string::npos) << node.err;
}

}  // namespace
