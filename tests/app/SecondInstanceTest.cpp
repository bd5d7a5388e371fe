// Two games on one data folder: the second stops with status 1 and one clear line, and changes
// nothing in the folder while the first plays on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "support/Subprocess.h"

namespace {

namespace fs = std::filesystem;

// Every file of the folder with its content.
std::map<std::string, std::string> snapshot(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        files[entry.path().string()] = text.str();
    }
    return files;
}

// A game that plays until it is stopped: the headless driver for a very long run.
class RunningGame {
public:
    // Its standard error goes to `errPath`, for the message of a failure.
    RunningGame(const std::string& data, const std::string& errPath) {
        pid = fork();
        if (pid == 0) {
            const int out = open("/dev/null", O_WRONLY);
            const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
            execl(TALVEX_BINARY, TALVEX_BINARY, "--headless", "--data", data.c_str(), "--seconds", "1e7",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~RunningGame() {
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    RunningGame(const RunningGame&) = delete;
    RunningGame& operator=(const RunningGame&) = delete;

    bool alive() const { return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0; }
    pid_t pid = -1;
};

// Waits until the game has taken the folder's lock (its id in the lock file) and made its store.
bool waitForHolder(const std::string& data, pid_t pid) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
        std::ifstream lock(data + "/.lock");
        std::string id;
        if (lock >> id && id == std::to_string(pid) && fs::exists(data + "/UserData.sqlite")) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

TEST(SecondInstance, StopsWithOneLineAndTouchesNothing) {
    TempDir dir;
    const std::string data = dir.file("data");
    {
        RunningGame first(data, dir.file("first.err"));
        ASSERT_GT(first.pid, 0);
        ASSERT_TRUE(waitForHolder(data, first.pid));
        ASSERT_TRUE(first.alive()) << "the first game stopped: " << dir.read("first.err");
        // Stopped, the first game holds the lock and writes nothing: any change is the second's.
        kill(first.pid, SIGSTOP);
        const auto before = snapshot(data);
        RunResult second = runTalvex(
            {"--headless", "--data", data, "--seconds", "1", "--dump", dir.file("d.json")}, dir.path(), 30);
        EXPECT_EQ(second.status, 1) << second.err;
        EXPECT_NE(second.err.find("already running on the data folder"), std::string::npos) << second.err;
        EXPECT_NE(second.err.find(std::to_string(first.pid)), std::string::npos) << "names the first game";
        EXPECT_EQ(std::count(second.err.begin(), second.err.end(), '\n'), 1) << second.err;
        EXPECT_EQ(second.out, "") << "the store was never opened";
        EXPECT_FALSE(fs::exists(dir.file("d.json")));
        EXPECT_EQ(snapshot(data), before) << "the refused launch changed the folder";
        kill(first.pid, SIGCONT);
        EXPECT_TRUE(first.alive()) << "the first game plays on: " << dir.read("first.err");
    }
    RunResult later = runTalvex({"--headless", "--data", data, "--seconds", "0.5"}, dir.path(), 30);
    EXPECT_EQ(later.status, 0) << "the lock went with the first game: " << later.err;
}

}  // namespace
