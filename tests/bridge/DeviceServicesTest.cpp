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
#include <set>
#include <string>
#include <vector>

#include "BridgeFixture.h"
#include "FixedClock.h"
#include "bridge/DeviceCommunicator.h"
#include "bridge/native/PicturesFolder.h"
#include "bridge/native/ShareOffer.h"
#include "bridge/native/UrlOpener.h"
#include "engine/base/Log.h"
#include "engine/render/Images.h"
#include "engine/render/PngCodec.h"
#include "support/TempWritableDir.h"

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// 2027-01-02 12:00 UTC.
constexpr int64_t kJan2 = 1798891200;

// An environment variable set for as long as it lives.
class ScopedEnv {
public:
    // The old value is copied before setenv() runs, because the pointer getenv() returns may no
    // longer hold it afterwards. A variable that was not set leaves old_ empty.
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    // Unset and set to an empty text are different states: an empty old_ removes the variable
    // again, while an old value of "" is put back as "".
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Kept as a pointer, not copied, so the name has to outlive the object; the tests pass
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

// A file that cannot be opened reads as an empty text, so comparing the result with some expected
// text also fails when the file is missing.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DeviceServicesTest : public BridgeFixture {
protected:
    // Folder and name are joined without a slash between them, so writableDir() has to end in one.
    std::string screenshot() const { return eng::Files::writableDir() + "screenshot.png"; }
};

TEST_F(DeviceServicesTest, TheShareWaitsForTheScreenshotThenPassesTheScore) {
    ASSERT_FALSE(fs::exists(screenshot()));
    DeviceCommunicator::initShare(321);
    // Nothing reaches Java until the capture has been written after a drawn frame.
    EXPECT_THAT(methods(), IsEmpty());
    // At most five frames, looked at one by one. The loop stops at the first frame that made a
    // call, so the check inside runs in that very frame and shows that the file was there by then,
    // not some frames later.
    for (int i = 0; i < 5 && methods().empty(); ++i) {
        eng::Director::get().mainLoop(kFrame);
        if (!methods().empty()) {
            EXPECT_TRUE(fs::exists(screenshot()));
        }
    }
    ASSERT_THAT(methods(), ElementsAre("initShareIntent"));
    // Indexing is in range because the ASSERT above has already stopped the test unless there is
    // exactly one call.
    EXPECT_EQ(Communicator::calls()[0].args, (std::vector<JavaArg>{321}));
    EXPECT_GT(fs::file_size(screenshot()), 0u);
}

TEST_F(DeviceServicesTest, TwoSharesOverwriteTheSameScreenshotAndKeepTwoCopies) {
    // With the clock standing still both shares get the same date and time in their names, which
    // forces the second copy to find another: it ends in "-2".
    FixedClock clock(kJan2);
    DeviceCommunicator::initShare(1);
    // The first share needs drawn frames to finish; running them here keeps the two shares apart,
    // so that each makes its own call.
    frames(0.1f);
    DeviceCommunicator::initShare(2);
    frames(0.1f);
    EXPECT_THAT(methods(), ElementsAre("initShareIntent", "initShareIntent"));
    EXPECT_EQ(Communicator::calls()[1].args, (std::vector<JavaArg>{2}));
    std::set<std::string> pngs;
    // The folder may hold other files as well, so just the .png names are compared. A set makes
    // the order in which the folder is listed irrelevant.
    for (const auto& entry : fs::directory_iterator(eng::Files::writableDir()))
        if (entry.path().extension() == ".png") pngs.insert(entry.path().filename().string());
    // The one capture the Java side reads, and a copy of each share that no later share replaced.
    EXPECT_EQ(pngs, (std::set<std::string>{"screenshot.png", "talvex-2027-01-02-120000.png",
                                           "talvex-2027-01-02-120000-2.png"}));
}

TEST_F(DeviceServicesTest, TheHeadlessShareIsARealPngOfTheDesignSizeInTheDataFolder) {
    FixedClock clock(kJan2);
    DeviceCommunicator::initShare(7);
    frames(0.1f);
    // The name follows from the fixed clock: 1798891200 is 2027-01-02 12:00:00 in UTC, the zone
    // FixedClock sets, which gives "2027-01-02-120000".
    std::string copy = eng::Files::writableDir() + "talvex-2027-01-02-120000.png";
    std::shared_ptr<eng::ImageData> image = eng::decodePng(copy);
    // Decoding proves a whole image and not just a file of that name. A null result has to stop
    // the test here, since the next lines read through the pointer.
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 1242);
    EXPECT_EQ(image->height, 2208);
    EXPECT_THAT(toastTexts(), ElementsAre(ShareOffer::savedText(copy)));
    EXPECT_THAT(toastTexts()[0], HasSubstr(copy));
}

// The first two names a share would take are occupied, one by a plain file and one by a link, so
// the copy has to move on to "-3".
TEST_F(DeviceServicesTest, AShareNeverWritesOverAFileOrThroughALinkOfItsName) {
    FixedClock clock(kJan2);
    std::string dir = eng::Files::writableDir();
    {
        // The inner block closes the stream, so the text is in the file before the link to it is
        // made and the share runs.
        std::ofstream mine(dir + "mine.txt");
        mine << "mine";
    }
    std::ofstream(dir + "talvex-2027-01-02-120000.png") << "kept";
    // Opening this name for writing in the ordinary way would follow the link and replace the text
    // of mine.txt. The check on "mine" below would then fail.
    fs::create_symlink(dir + "mine.txt", dir + "talvex-2027-01-02-120000-2.png");
    DeviceCommunicator::initShare(3);
    frames(0.1f);
    EXPECT_EQ(readFile(dir + "talvex-2027-01-02-120000.png"), "kept");
    EXPECT_EQ(readFile(dir + "mine.txt"), "mine");
    EXPECT_NE(eng::decodePng(dir + "talvex-2027-01-02-120000-3.png"), nullptr);
}

TEST_F(DeviceServicesTest, AWindowedShareGoesIntoThePlayersPicturesFolder) {
    FixedClock clock(kJan2);
    // The home folder is a made-up one inside the test's data folder, so the real home of whoever
    // runs the tests is not written to.
    std::string home = eng::Files::writableDir() + "home";
    fs::create_directories(home + "/cfg");
    std::ofstream(home + "/cfg/user-dirs.dirs")
        << "# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    // Both variables must be set before the share looks for the folder. They get their old values
    // back when the test ends.
    ScopedEnv homeVar("HOME", home), configVar("XDG_CONFIG_HOME", home + "/cfg");
    // This switch is static and would outlast the test, so it is turned off again before the
    // results are looked at.
    ShareOffer::setToPictures(true);
    DeviceCommunicator::initShare(4);
    frames(0.1f);
    ShareOffer::setToPictures(false);
    // The test never creates Bilder, so the share has to make the folder itself before it can
    // write there.
    EXPECT_NE(eng::decodePng(home + "/Bilder/talvex-2027-01-02-120000.png"), nullptr);
    // The home part of the path is shortened to "~" in what the player reads, unlike the full path
    // shown for the data folder.
    EXPECT_THAT(toastTexts(), ElementsAre("Screenshot saved to ~/Bilder/talvex-2027-01-02-120000.png"));
    EXPECT_FALSE(fs::exists(eng::Files::writableDir() + "talvex-2027-01-02-120000.png"));
}

// One user-dirs.dirs content and the folder that fromUserDirs() should find in it when the home is
// /home/p.
struct UserDirsCase {
    const char* text;
    const char* folder;  // "" when the file names none that can be used
};

TEST(PicturesFolderTest, OnlyTheFormsUserDirsIsWrittenInAreRead) {
    // The accepted rows show that a closing slash is dropped, leading spaces are allowed and the
    // last of two lines wins: "$HOME/a" then "$HOME/b" gives /home/p/b. Refused are the home
    // folder itself, a relative path, a missing quote, a path with "..", a commented line and a
    // longer variable name that merely starts with $HOME.
    const std::vector<UserDirsCase> cases = {
        {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/p/Pictures"},
        {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder/\"\n", "/home/p/Bilder"},
        {"XDG_PICTURES_DIR=\"/media/photos\"\n", "/media/photos"},
        {"  XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"\n", "/home/p/b"},
        {"XDG_PICTURES_DIR=\"$HOME\"\n", ""},
        {"XDG_PICTURES_DIR=\"$HOME/\"\n", ""},
        {"XDG_PICTURES_DIR=\"pictures\"\n", ""},
        {"XDG_PICTURES_DIR=\"$(rm -rf ~)\"\n", ""},
        {"XDG_PICTURES_DIR=\"$HOMEWORK/x\"\n", ""},
        {"XDG_PICTURES_DIR=$HOME/unquoted\n", ""},
        {"XDG_PICTURES_DIR=\"$HOME/../../etc\"\n", ""},
        {"# XDG_PICTURES_DIR=\"$HOME/c\"\n", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PicturesFolder::fromUserDirs(c.text, "/home/p"), c.folder) << c.text;
}

TEST(PicturesFolderTest, WithoutAUsableFileItIsPicturesInTheHomeFolder) {
    TempWritableDir dir;
    // The home ends in a slash and the config folder is a relative path. The expected result has a
    // single slash before Pictures and comes from the home alone.
    ScopedEnv home("HOME", dir.path() + "/me/"), config("XDG_CONFIG_HOME", "relative/cfg");
    EXPECT_EQ(PicturesFolder::locate(), dir.path() + "/me/Pictures");
}

TEST_F(DeviceServicesTest, AFailedCaptureCallsNothing) {
    // A folder where the image should go makes the capture fail.
    fs::create_directory(screenshot());
    DeviceCommunicator::initShare(5);
    // Frames have to run before the check: a share calls nothing before a frame is drawn, so an
    // empty list straight after initShare() would prove nothing.
    frames(0.2f);
    EXPECT_THAT(methods(), IsEmpty());
}

TEST_F(DeviceServicesTest, TheLocalServiceKeepsEachBetterSubmittedScoreInItsFile) {
    GSCommunicator::submitScore(15, 0);
    GSCommunicator::submitScore(40, 0);
    GSCommunicator::submitScore(20, 0);
    ServiceRecord record = NativeGameService::load();
    // 15 is the first best and 40 beats it, while 20 beats neither and is dropped. That leaves 15
    // and 40, in the order they were reached.
    ASSERT_EQ(record.bests.size(), 2u);
    EXPECT_EQ(record.bests[0].wave, 15);
    EXPECT_EQ(record.bestWave(), 40);
    EXPECT_TRUE(fs::exists(eng::Files::writableDir() + NativeGameService::kFileName));
}

// The number passed is a position in the list of service ids: 3 stands for the 200 waves entry and
// 6 for the blue dice. Three calls leave two ids.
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
        // Line by line: "lots" is no number, "garbage" no known word and "soon" no date, so these
        // are skipped. "best 5 100" counts, and "best 3 200" is lower than 5 and is dropped.
        out << "best lots\nunlocked a-1\ngarbage\nbest 7 soon\nunlocked b-2 12\nbest 5 100\nbest 3 200\n";
    }
    ServiceRecord record = NativeGameService::load();
    // A lower best after a higher one cannot be a best: the file's order is not trusted.
    EXPECT_EQ(record.bests, (std::vector<ServiceRecord::Best>{{5, 100}}));
    // An unlock without a date is still an unlock, kept with no date rather than with 0.
    EXPECT_EQ(record.unlocked,
              (std::map<std::string, std::optional<int64_t>>{{"a-1", std::nullopt}, {"b-2", 12}}));
    // The damaged file must not block later scores: 9 beats the 5 that was read and becomes the
    // best.
    GSCommunicator::submitScore(9, 0);
    EXPECT_EQ(NativeGameService::load().bestWave(), 9);
}

TEST_F(DeviceServicesTest, TheRecordReadsBackWhatItWrites) {
    ServiceRecord record;
    // One best has no date, one has a date and one has the date 0, which must not turn into "no
    // date" on the way.
    record.bests = {{3, std::nullopt}, {9, 1798891200}, {12, 0}};
    record.unlocked = {{"talvex_getover10waves", 1798891200}, {"old-id", std::nullopt}};
    // Equal texts alone would miss a field that text() never writes, because both sides would lack
    // it. The next two checks compare the values themselves.
    EXPECT_EQ(ServiceRecord::parse(record.text()).text(), record.text());
    EXPECT_EQ(ServiceRecord::parse(record.text()).bests, record.bests);
    EXPECT_EQ(ServiceRecord::parse(record.text()).unlocked, record.unlocked);
}

TEST_F(DeviceServicesTest, ScreensOpenOnlyOnceConnectedAndShowWhatIsKept) {
    GSCommunicator::submitScore(33, 0);
    // The score is kept while the service is not connected, but the screen is refused with 0.
    // After reconnect() the same call answers 1.
    EXPECT_EQ(NativeGameService::openLeaderBoard("board"), 0);
    GSCommunicator::reconnect();
    EXPECT_EQ(NativeGameService::openLeaderBoard("board"), 1);
    frames(0.1f);
    bool shown = false;
    // A std::function, because the lambda has to call itself by name while it walks down the tree.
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
    // The first address holds spaces and shell characters and still counts as a web address: the
    // answer does not depend on them. Options such as "--help", other schemes and the empty text
    // are refused.
    for (const auto& c : cases) EXPECT_EQ(UrlOpener::isWebAddress(c.url), c.web) << c.url;
}

TEST(UrlOpenerTest, NothingIsStartedUnlessAWindowedRunSwitchesItOn) {
    // Tests run without a window: links go nowhere.
    EXPECT_FALSE(UrlOpener::canOpen());
    EXPECT_FALSE(UrlOpener::open("https://example.com/"));
    // open() is not called while canOpen() is true, so the test never starts a real browser.
    UrlOpener::setEnabled(true);
    EXPECT_TRUE(UrlOpener::canOpen());
    // The variable wins over the switch, which is still on at this point.
    setenv("TALVEX_NO_OPEN", "1", 1);
    EXPECT_FALSE(UrlOpener::canOpen());
    EXPECT_FALSE(UrlOpener::open("https://example.com/"));
    unsetenv("TALVEX_NO_OPEN");
    // The switch is static, so it is turned off again for the tests that follow.
    UrlOpener::setEnabled(false);
}

}  // namespace

namespace {

// A stand-in opener first on PATH that writes each argument it gets on a line of its own.
class FakeOpener {
public:
    // PATH is copied before it is changed, so that the destructor can put it back. It has to be
    // set already, as a string cannot be built from a null pointer.
    explicit FakeOpener(const std::string& dir) : dir_(dir), oldPath_(std::getenv("PATH")) {
        std::ofstream script(dir + "/xdg-open");
        // One line per argument makes a split address visible as several lines. The folder stands
        // between single quotes in the script, so its path must not hold one.
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << dir << "/args'\n";
        // Closing writes out the buffered text; before that the script could still be empty on
        // disk.
        script.close();
        // A file made by ofstream is not executable, and the search along PATH needs one that is.
        fs::permissions(dir + "/xdg-open", fs::perms::owner_all);
        setenv("PATH", (dir + ":" + oldPath_).c_str(), 1);
    }
    ~FakeOpener() { setenv("PATH", oldPath_.c_str(), 1); }
    std::string args() const { return readFile(dir_ + "/args"); }

private:
    std::string dir_, oldPath_;
};

TEST_F(DeviceServicesTest, TheOpenerGetsTheAddressAsOneArgumentWithNoShellBetween) {
    std::string dir = eng::Files::writableDir() + "bin";
    fs::create_directory(dir);
    FakeOpener opener(dir);
    // A shell would cut this address at the spaces and the semicolon and run both touch commands.
    // Their files would then appear in the folder.
    std::string url = "https://example.com/a b;touch " + dir + "/pwned $(touch " + dir + "/pwned2)";
    int pid = UrlOpener::spawnOpener(url);
    // A failed start must end the test here: waitpid() with -1 would wait for just any child.
    ASSERT_GT(pid, 0);
    int status = 0;
    // Waiting until the script has ended also makes sure that its args file is complete before it
    // is read.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(opener.args(), url + "\n");
    EXPECT_FALSE(fs::exists(dir + "/pwned"));
    EXPECT_FALSE(fs::exists(dir + "/pwned2"));
}

// The log sink below captures nothing, so the lines go to this list, which lives as long as the
// process.
std::vector<std::string>& loggedLines() {
    static std::vector<std::string> lines;
    return lines;
}

// A link planted at the service's file, symbolic or a second name: the score is not written through
// it, the file behind keeps its bytes, and the log names the link.
TEST_F(DeviceServicesTest, ALinkAtTheServicesFileIsNeverWrittenThrough) {
    const std::string file = eng::Files::writableDir() + NativeGameService::kFileName;
    const std::string target = eng::Files::writableDir() + "elsewhere.txt";
    eng::setLogSink([](const char* line) { loggedLines().emplace_back(line); });
    // Each round starts from a fresh target and link. Both are removed at the end of the round,
    // since creating a link fails when its name is taken.
    for (const bool symbolic : {true, false}) {
        SCOPED_TRACE(symbolic ? "symbolic" : "hard");
        std::ofstream(target) << "another program's file";
        if (symbolic) {
            fs::create_symlink(target, file);
        } else {
            fs::create_hard_link(target, file);
        }
        // Without this the second round could be satisfied by a line from the first.
        loggedLines().clear();
        GSCommunicator::submitScore(symbolic ? 50 : 60, 0);
        EXPECT_EQ(readFile(target), "another program's file");
        // A hard link cannot be told from the file by its type, but its link count shows it: the
        // target and the service's file are two names of one file, hence "has 2 names".
        EXPECT_THAT(loggedLines(),
                    testing::Contains(HasSubstr(file + (symbolic ? " is a symbolic link" : " has 2 names"))));
        fs::remove(file);
        fs::remove(target);
    }
    // The sink is process-wide and is taken away again, so later tests do not log into this list.
    eng::setLogSink(nullptr);
}

}  // namespace
