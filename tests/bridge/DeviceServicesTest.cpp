// The device services of the native stand-in: the share waits for its screenshot, the local game
// service keeps the best score and the unlocks in a file, and links never reach a shell.

#include <gmock/gmock.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>

#include "BridgeFixture.h"
#include "bridge/DeviceCommunicator.h"
#include "bridge/native/UrlOpener.h"

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::IsEmpty;

class DeviceServicesTest : public BridgeFixture {
protected:
    std::string screenshot() const { return eng::Files::writableDir() + "screenshot.png"; }
};

TEST_F(DeviceServicesTest, TheShareWaitsForTheScreenshotThenPassesTheScore) {
    ASSERT_FALSE(fs::exists(screenshot()));
    DeviceCommunicator::initShare(321);
    // Nothing reaches Java until the capture has been written after a drawn frame.
    EXPECT_THAT(methods(), IsEmpty());
    for (int i = 0; i < 5 && methods().empty(); ++i) {
        eng::Director::get().mainLoop(kFrame);
        if (!methods().empty()) {
            EXPECT_TRUE(fs::exists(screenshot()));
        }
    }
    ASSERT_THAT(methods(), ElementsAre("initShareIntent"));
    EXPECT_EQ(Communicator::calls()[0].args, (std::vector<JavaArg>{321}));
    EXPECT_GT(fs::file_size(screenshot()), 0u);
}

TEST_F(DeviceServicesTest, TwoSharesOverwriteTheSameScreenshot) {
    DeviceCommunicator::initShare(1);
    frames(0.1f);
    DeviceCommunicator::initShare(2);
    frames(0.1f);
    EXPECT_THAT(methods(), ElementsAre("initShareIntent", "initShareIntent"));
    EXPECT_EQ(Communicator::calls()[1].args, (std::vector<JavaArg>{2}));
    int shots = 0;
    for (const auto& entry : fs::directory_iterator(eng::Files::writableDir()))
        if (entry.path().extension() == ".png") ++shots;
    EXPECT_EQ(shots, 1);
}

TEST_F(DeviceServicesTest, AFailedCaptureCallsNothing) {
    // A folder where the image should go makes the capture fail.
    fs::create_directory(screenshot());
    DeviceCommunicator::initShare(5);
    frames(0.2f);
    EXPECT_THAT(methods(), IsEmpty());
}

TEST_F(DeviceServicesTest, TheLocalServiceKeepsEachBetterSubmittedScoreInItsFile) {
    GSCommunicator::submitScore(15, 0);
    GSCommunicator::submitScore(40, 0);
    GSCommunicator::submitScore(20, 0);
    ServiceRecord record = NativeGameService::load();
    ASSERT_EQ(record.bests.size(), 2u);
    EXPECT_EQ(record.bests[0].wave, 15);
    EXPECT_EQ(record.bestWave(), 40);
    EXPECT_TRUE(fs::exists(eng::Files::writableDir() + NativeGameService::kFileName));
}

TEST_F(DeviceServicesTest, UnlocksAreKeptOnceWhateverTheRepeats) {
    GSCommunicator::unLockAchievements(3);
    GSCommunicator::unLockAchievements(3);
    GSCommunicator::unLockAchievements(6);
    ServiceRecord record = NativeGameService::load();
    EXPECT_EQ(record.unlocked.size(), 2u);
    EXPECT_TRUE(record.isUnlocked("talvex_getover200waves"));
    EXPECT_TRUE(record.isUnlocked("talvex_own20bluedice"));
}

TEST_F(DeviceServicesTest, ADamagedServiceFileIsReadAsFarAsItIsSound) {
    {
        std::ofstream out(eng::Files::writableDir() + NativeGameService::kFileName);
        out << "best lots\nunlocked a-1\ngarbage\nbest 7 soon\nunlocked b-2 12\nbest 5 100\nbest 3 200\n";
    }
    ServiceRecord record = NativeGameService::load();
    // A lower best after a higher one cannot be a best: the file's order is not trusted.
    EXPECT_EQ(record.bests, (std::vector<ServiceRecord::Best>{{5, 100}}));
    EXPECT_EQ(record.unlocked,
              (std::map<std::string, std::optional<int64_t>>{{"a-1", std::nullopt}, {"b-2", 12}}));
    GSCommunicator::submitScore(9, 0);
    EXPECT_EQ(NativeGameService::load().bestWave(), 9);
}

TEST_F(DeviceServicesTest, TheRecordReadsBackWhatItWrites) {
    ServiceRecord record;
    record.bests = {{3, std::nullopt}, {9, 1798891200}, {12, 0}};
    record.unlocked = {{"talvex_getover10waves", 1798891200}, {"old-id", std::nullopt}};
    EXPECT_EQ(ServiceRecord::parse(record.text()).text(), record.text());
    EXPECT_EQ(ServiceRecord::parse(record.text()).bests, record.bests);
    EXPECT_EQ(ServiceRecord::parse(record.text()).unlocked, record.unlocked);
}

TEST_F(DeviceServicesTest, ScreensOpenOnlyOnceConnectedAndShowWhatIsKept) {
    GSCommunicator::submitScore(33, 0);
    EXPECT_EQ(NativeGameService::openLeaderBoard("board"), 0);
    GSCommunicator::reconnect();
    EXPECT_EQ(NativeGameService::openLeaderBoard("board"), 1);
    frames(0.1f);
    bool shown = false;
    std::function<void(eng::Node*)> visit = [&](eng::Node* n) {
        if (auto* label = dynamic_cast<eng::Label*>(n)) shown = shown || label->text() == "Wave 33";
        for (eng::Node* c : n->children()) visit(c);
    };
    visit(scene);
    EXPECT_TRUE(shown);
}

struct AddressCase {
    const char* url;
    bool web;
};

TEST(UrlOpenerTest, OnlyWebAddressesGoToTheOpener) {
    const std::vector<AddressCase> cases = {
        {"https://example.com/a b;rm -rf ~", true},
        {"http://example.com", true},
        {"--help", false},
        {"file:///etc/passwd", false},
        {"market://details?id=x", false},
        {"", false},
        {"javascript:alert(1)", false},
    };
    for (const auto& c : cases) EXPECT_EQ(UrlOpener::isWebAddress(c.url), c.web) << c.url;
}

TEST(UrlOpenerTest, NothingIsStartedUnlessAWindowedRunSwitchesItOn) {
    // Tests run without a window: links go nowhere.
    EXPECT_FALSE(UrlOpener::canOpen());
    EXPECT_FALSE(UrlOpener::open("https://example.com/"));
    UrlOpener::setEnabled(true);
    EXPECT_TRUE(UrlOpener::canOpen());
    setenv("TALVEX_NO_OPEN", "1", 1);
    EXPECT_FALSE(UrlOpener::canOpen());
    EXPECT_FALSE(UrlOpener::open("https://example.com/"));
    unsetenv("TALVEX_NO_OPEN");
    UrlOpener::setEnabled(false);
}

}  // namespace

namespace {

// A stand-in opener first on PATH that writes each argument it gets on a line of its own.
class FakeOpener {
public:
    explicit FakeOpener(const std::string& dir) : dir_(dir), oldPath_(std::getenv("PATH")) {
        std::ofstream script(dir + "/xdg-open");
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << dir << "/args'\n";
        script.close();
        fs::permissions(dir + "/xdg-open", fs::perms::owner_all);
        setenv("PATH", (dir + ":" + oldPath_).c_str(), 1);
    }
    ~FakeOpener() { setenv("PATH", oldPath_.c_str(), 1); }
    std::string args() const {
        std::ifstream in(dir_ + "/args");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string dir_, oldPath_;
};

TEST_F(DeviceServicesTest, TheOpenerGetsTheAddressAsOneArgumentWithNoShellBetween) {
    std::string dir = eng::Files::writableDir() + "bin";
    fs::create_directory(dir);
    FakeOpener opener(dir);
    std::string url = "https://example.com/a b;touch " + dir + "/pwned $(touch " + dir + "/pwned2)";
    int pid = UrlOpener::spawnOpener(url);
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(opener.args(), url + "\n");
    EXPECT_FALSE(fs::exists(dir + "/pwned"));
    EXPECT_FALSE(fs::exists(dir + "/pwned2"));
}

}  // namespace
