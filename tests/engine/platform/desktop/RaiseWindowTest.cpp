// A second launch of the game on the data folder a running window holds: it stops as any second
// instance does, and the running game's window is asked to come forward and answers. Both run on
// SDL's offscreen driver.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "engine/platform/desktop/WindowRaiseRequest.h"
#include "support/Subprocess.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool waitFor(const std::function<bool()>& done, int seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

// The game in a window that plays until it is stopped; what it logs goes to `log`.
class WindowGame {
public:
    WindowGame(const std::string& data, const std::string& config, const std::string& log) {
        pid = fork();
        if (pid == 0) {
            const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || dup2(fd, 2) < 0 || dup2(fd, 1) < 0) _exit(126);
            // Its first frame is then logged, so the test knows the frame loop runs.
            setenv("TALVEX_LAUNCHED_AT_NS", "1", 1);
            // A player's run keeps its window's place: in the scratch folder, not the machine's.
            setenv("XDG_CONFIG_HOME", config.c_str(), 1);
            execl(TALVEX_BINARY, TALVEX_BINARY, "--data", data.c_str(), "--window", "138x245",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~WindowGame() { stop(SIGKILL); }
    WindowGame(const WindowGame&) = delete;
    WindowGame& operator=(const WindowGame&) = delete;

    // Asks the game to end (SDL turns SIGTERM into a quit) and waits for it; its exit status.
    int stop(int signal = SIGTERM) {
        if (pid <= 0) return -1;
        kill(pid, signal);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    pid_t pid = -1;
};

TEST(RaiseWindow, ASecondLaunchStopsAndTheRunningWindowComesForward) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    TempDir dir;
    const std::string data = dir.file("data"), log = dir.file("first.log");
    const eng::WindowRaiseRequest request(data);
    WindowGame first(data, dir.file("config"), log);
    ASSERT_GT(first.pid, 0);
    ASSERT_TRUE(waitFor(
        [&] {
            return slurp(log).find("launch: first frame") != std::string::npos ||
                   slurp(log).find("no GL ES 2 context") != std::string::npos;
        },
        60))
        << slurp(log);
    if (slurp(log).find("no GL ES 2 context") != std::string::npos) GTEST_SKIP() << "no GL ES 2 context";

    RunResult second = runTalvex({"--data", data, "--window", "138x245", "--seconds", "1"}, dir.path(), 30);
    EXPECT_EQ(second.status, 1) << second.err;
    EXPECT_NE(second.err.find("already running on the data folder"), std::string::npos) << second.err;
    EXPECT_NE(second.err.find("asked to come forward"), std::string::npos) << second.err;

    EXPECT_TRUE(waitFor([&] { return !fs::exists(request.path()); }, 20))
        << "the running window took the request";
    EXPECT_EQ(first.stop(), 0);
    EXPECT_TRUE(fs::exists(dir.file("config/talvex/window.conf"))) << "a player's window keeps its place";
    EXPECT_NE(slurp(log).find("bringing its window forward"), std::string::npos) << slurp(log);
}

// The request is only ever a plain file of its own name: whatever else stands there is left alone.
TEST(RaiseWindow, ARequestNeverFollowsALinkOrTakesWhatIsNotItsOwn) {
    TempDir dir;
    const eng::WindowRaiseRequest request(dir.path());
    EXPECT_FALSE(request.take()) << "nothing asked yet";
    ASSERT_TRUE(request.send());
    ASSERT_TRUE(request.send()) << "asking twice is one request";
    EXPECT_TRUE(request.take());
    EXPECT_FALSE(request.take());

    dir.write("target.txt", "the player's file");
    fs::create_symlink(dir.file("target.txt"), request.path());
    EXPECT_FALSE(request.send());
    EXPECT_FALSE(request.take());
    EXPECT_TRUE(fs::is_symlink(request.path()));
    EXPECT_EQ(dir.read("target.txt"), "the player's file");
    fs::remove(request.path());

    fs::create_directory(request.path());
    EXPECT_FALSE(request.send());
    EXPECT_FALSE(request.take());
    EXPECT_TRUE(fs::is_directory(request.path()));
    fs::remove(request.path());

    ASSERT_EQ(mkfifo(request.path().c_str(), 0600), 0);
    EXPECT_FALSE(request.send()) << "must not wait on a FIFO nor count it as a request";
    EXPECT_FALSE(request.take());
}

}  // namespace
