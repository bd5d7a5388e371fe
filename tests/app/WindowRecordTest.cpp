// A run played in the real window and recorded, then verified headless to the very store it left.
// The input comes from outside the process, as a player's does: xdotool moves and clicks the X
// server's pointer and presses its keys, SDL reads them from its own event queue, and the frames step
// by the real time between them. The player resumes a saved run (a best wave and the fast mode behind
// it) with a single die, buys three more and loses the wave, takes the one more chance, fills the
// board, merges neighbours, minimises the window and brings it back, buys upgrades, wins the wave and
// the next with the fast button held, and closes the window between waves.
//
// It needs an X display with a window manager and xdotool, so it runs only as registered through
// tests/web/engines/xsession.sh (TALVEX_WINDOW_RECORD set); with TALVEX_WINDOW_SHOTS naming a folder,
// it keeps pictures of the window there.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <variant>

#include "engine/runlog/RunLogReader.h"
#include "model/DiceData.h"
#include "model/ProgressData.h"
#include "model/TransUtils.h"
#include "store/UserData.h"
#include "support/DriverRun.h"
#include "support/MidGameRun.h"
#include "support/RecordedLog.h"

namespace {

// The window is the design area at 1/2.3, so that a pixel of it is a whole design unit or two.
constexpr int kWindowWidth = 540, kWindowHeight = 960;
constexpr double kDesignPerPixel = 2.3;
constexpr double kDesignHeight = 2208;
constexpr Point kSpawn{621, 435}, kStart{621, 1878}, kFast{1142, 435}, kOneMore{441, 1104};
constexpr double kUpgradeY = 130;
constexpr double kUpgradeX[] = {188.857, 361.714, 534.571, 707.429, 880.286, 1053.143};
constexpr int kCells = 25;
// The cells whose dice are tried against each other for a merge: two more than the colours, as one
// more is enough for two of one colour.
constexpr int kMergeCells = TransUtils::kColorCount + 2;
constexpr int kWave = 30;
constexpr double kSpeed = 12;
// The planted run's count of dice bought; its dice beyond the first are taken away.
constexpr int kPlantedSpawns = 20;
// Enough to fill the board and buy an upgrade of every colour.
constexpr int64_t kCoins = 12000;
// The stored settings of the one-more offer made in this run and of no run in progress.
constexpr int kNewGameSetting = 3, kOneMoreSetting = 7;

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
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

void pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// `talvex` as a player starts it, handing over to the window program; killed if the test leaves early.
class WindowGame {
public:
    WindowGame(const std::vector<std::string>& args, const std::string& config, const std::string& log) {
        pid = fork();
        if (pid == 0) {
            const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || dup2(fd, 2) < 0 || dup2(fd, 1) < 0) _exit(126);
            setenv("TALVEX_LAUNCHED_AT_NS", "1", 1);
            setenv("XDG_CONFIG_HOME", config.c_str(), 1);
            std::vector<char*> argv{const_cast<char*>(TALVEX_BINARY)};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(TALVEX_BINARY, argv.data());
            _exit(127);
        }
    }
    ~WindowGame() {
        if (pid > 0) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
    }
    WindowGame(const WindowGame&) = delete;
    WindowGame& operator=(const WindowGame&) = delete;

    // Its exit status once it has ended by itself within `seconds`; -1 otherwise.
    int ended(int seconds) {
        int status = 0;
        if (!waitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, seconds)) return -1;
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    pid_t pid = -1;
};

// What a command printed, and whether it succeeded.
bool run(const std::string& command, std::string* out = nullptr) {
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return false;
    char buffer[256];
    std::string text;
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
    if (out != nullptr) *out = text;
    return pclose(pipe) == 0;
}

// The player's hand on the X server's pointer and keyboard, over the game's window.
class Hand {
public:
    explicit Hand(std::string window) : window_(std::move(window)) {}

    void press(Point p) { xdo(at(p) + " mousedown 1"); }
    void release() { xdo("mouseup 1"); }
    void click(Point p) {
        press(p);
        pause(0.08);
        release();
        pause(0.15);
    }
    // Down on `a`, a few moves on the way, up on `b`.
    void drag(Point a, Point b) {
        press(a);
        for (int i = 1; i <= 3; ++i) {
            pause(0.04);
            xdo(at({a.x + (b.x - a.x) * i / 3, a.y + (b.y - a.y) * i / 3}));
        }
        pause(0.06);
        release();
        pause(0.25);
    }
    void key(const std::string& name) { xdo("key " + name); }
    // The window minimised by the window manager, and brought back.
    void minimise() { xdo("windowminimize --sync " + window_); }
    void restore() { xdo("windowactivate --sync " + window_); }
    void picture(const std::string& name) const {
        const char* folder = std::getenv("TALVEX_WINDOW_SHOTS");
        if (folder != nullptr && *folder != '\0')
            run("import -window " + window_ + " '" + folder + "/" + name + ".png' 2>&1");
    }

private:
    std::string at(Point p) const {
        const long x = std::lround(p.x / kDesignPerPixel),
                   y = std::lround((kDesignHeight - p.y) / kDesignPerPixel);
        return "mousemove --window " + window_ + " " + std::to_string(x) + " " + std::to_string(y);
    }
    static void xdo(const std::string& args) { EXPECT_TRUE(run("timeout 10 xdotool " + args)) << args; }

    std::string window_;
};

// Plays a wave with the fast button held, then takes the one-more offer where it is up (elsewhere
// the click falls between two cells and does nothing).
void playWave(Hand& hand, int wave, const std::string& picture) {
    hand.click(kStart);
    hand.press(kFast);
    pause(1.0 + (wave + 17.0) / kSpeed);
    hand.release();
    pause(0.3);
    hand.picture(picture);
    hand.click(kOneMore);
    pause(3.0);
}

using namespace eng;

TEST(WindowRecord, ARunPlayedInTheWindowVerifiesToTheStoreItLeft) {
    if (std::getenv("TALVEX_WINDOW_RECORD") == nullptr) GTEST_SKIP() << "runs on an X display of its own";
    TempDir dir;
    const std::string data = dir.file("data"), log = dir.file("game.txt");
    // The saved run of a player with a best wave and the fast mode behind them, down to one die and
    // rich in coins: its wave is lost, and won once the board is full.
    MidGameRun::plantStore(data);
    UserData* store = UserData::getInstance();
    const ProgressData rich(kWave, kCoins, kPlantedSpawns);
    store->setGameRecrodProgressData(UserData::kRecordSlot, &rich);
    const DiceData none(false, 0, 0);
    for (int cell = 1; cell < kPlantedSpawns; ++cell)
        store->setGameRecrodDiceData(UserData::kRecordSlot, cell, &none);
    WindowGame game({"--data", data, "--seed", MidGameRun::kSeed, "--window",
                     std::to_string(kWindowWidth) + "x" + std::to_string(kWindowHeight), "--record",
                     dir.file("run.log"), "--dump", dir.file("dump.json")},
                    dir.file("config"), log);
    ASSERT_GT(game.pid, 0);
    ASSERT_TRUE(waitFor(
        [&] {
            return slurp(log).find("launch: first frame") != std::string::npos ||
                   slurp(log).find("no GL ES 2 context") != std::string::npos;
        },
        60))
        << slurp(log);
    if (slurp(log).find("no GL ES 2 context") != std::string::npos) GTEST_SKIP() << "no GL ES 2 context";
    std::string window;
    ASSERT_TRUE(
        run("timeout 20 xdotool search --sync --onlyvisible --pid " + std::to_string(game.pid), &window))
        << "no window of the game's on the display";
    window = window.substr(0, window.find('\n'));
    Hand hand(window);
    // The splash, then the saved run's battle.
    pause(3.5);
    hand.picture("1-battle");

    for (int i = 0; i < 3; ++i) hand.click(kSpawn);
    playWave(hand, kWave, "2-lost");
    // The board filled with one-pip dice: among any seven, two share a colour whatever the draws, so
    // trying every pair of the first cells merges at least once.
    for (int i = 0; i < kCells; ++i) hand.click(kSpawn);
    hand.picture("3-filled");
    for (int from = 0; from < kMergeCells; ++from)
        for (int onto = from + 1; onto < kMergeCells; ++onto) hand.drag(cellCentre(from), cellCentre(onto));
    hand.picture("4-merged");
    // Away for a moment between waves: the game goes to the background and comes back.
    hand.minimise();
    pause(1.0);
    hand.restore();
    pause(0.5);
    for (double x : kUpgradeX) hand.click({x, kUpgradeY});
    playWave(hand, kWave, "5-won");
    playWave(hand, kWave + 1, "6-between-waves");
    hand.key("alt+F4");
    ASSERT_EQ(game.ended(30), 0) << slurp(log);

    const std::string stored = data + "/UserData.sqlite";
    StoreFile file(stored);
    ASSERT_TRUE(file.isOpen());
    const auto column = [&](const std::string& name) {
        return file.number("select " + name + " from GRDTBLE where ID = 0");
    };
    const auto setting = [&](int id) {
        return file.number("select DATA from JINGUENMAN where ID = " + std::to_string(id));
    };
    const int64_t bought = column("SPAWNCNT") - kPlantedSpawns;
    EXPECT_GT(bought, 0) << "dice were bought";
    int64_t dice = 0;
    for (int cell = 0; cell < kCells; ++cell) dice += column("DICE" + std::to_string(cell) + "EXIST");
    EXPECT_LT(dice, 1 + bought) << "dice were merged";
    int64_t upgrades = 0;
    for (int c = 0; c < 6; ++c) upgrades += column("UPGRADE" + std::to_string(c));
    EXPECT_GT(upgrades, 6 * 4) << "upgrades were bought";
    EXPECT_EQ(setting(kOneMoreSetting), 1) << "a wave was lost and the offer made";
    EXPECT_EQ(setting(kNewGameSetting), 0) << "the offer was taken: the run goes on";
    EXPECT_GT(column("STAGE"), kWave) << "the wave lost was won again";

    RunLog recordedLog;
    std::string why;
    ASSERT_TRUE(RunLogReader::read(dir.read("run.log"), recordedLog, why)) << why;
    int away = 0, back = 0;
    for (const LogRecord& record : recordedLog.sessions.at(0).records) {
        const auto* event = std::get_if<OutsideEvent>(&record);
        away += event != nullptr && event->kind == LogEvent::PageHidden;
        back += event != nullptr && event->kind == LogEvent::PageShown;
    }
    EXPECT_EQ(away, 1) << "the window was minimised once";
    EXPECT_EQ(back, 1) << "and came back";

    const RunResult verified = runTalvex({"--verify", dir.file("run.log")}, dir.path(), 120);
    ASSERT_EQ(verified.status, 0) << verified.err.substr(
        verified.err.size() > 2000 ? verified.err.size() - 2000 : 0);
    EXPECT_NE(verified.out.find("store " + storeDigestOf(stored) + "\n"), std::string::npos) << verified.out;
    EXPECT_NE(verified.out.find("wave " + std::to_string(column("STAGE")) + "\n"), std::string::npos)
        << verified.out;
}

}  // namespace
