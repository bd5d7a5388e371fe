// A scripted window run: the desktop backend replays the driver's script by engine time as the headless
// one does, its screenshot is drawn by the GL renderer and written, and a file the script cannot write
// fails the run.

#include <fstream>
#include <iterator>

#include "engine/platform/gl/GlFixture.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "support/CaseName.h"
#include "support/Subprocess.h"

namespace {

// Launches into a scene whose full-screen node notes the engine time each touch arrives at.
class ScriptedApp : public eng::App {
public:
    bool launch() override {
        eng::Director& d = eng::Director::get();
        d.setView(eng::Platform::get().createView("scripted window"));
        if (!d.view()) return false;
        d.view()->setDesignResolution(1242, 2208, eng::ResolutionPolicy::ShowAll);
        auto* scene = eng::create<eng::Scene>();
        auto* pad = eng::create<eng::Node>();
        pad->setContentSize({1242, 2208});
        auto touch = std::make_shared<eng::TouchListener>();
        touch->swallow = true;
        touch->began = [this](const eng::Touch&) {
            downs.push_back(eng::Director::get().time());
            return true;
        };
        touch->ended = [this](const eng::Touch&) { ups.push_back(eng::Director::get().time()); };
        pad->addTouchListener(touch);
        scene->addChild(pad);
        d.runWithScene(scene);
        return true;
    }
    std::vector<double> downs, ups;
};

class ScriptedWindowTest : public ::testing::Test {
protected:
    void TearDown() override {
        eng::Director::get().reset();
        eng::Director::get().setView(nullptr);
        eng::Platform::install(std::make_unique<eng::HeadlessPlatform>());
    }

    // Runs `script` in a window on frames of 0.1 s for at most a second; skips without a GL context.
    void run(const std::string& script) {
        eng::HeadlessScript parsed;
        ASSERT_TRUE(parsed.parse(script, 0.1)) << parsed.error();
        eng::DesktopPlatform::Options o;
        o.frameStep = 0.1;
        o.seconds = 1;
        o.script = parsed.events();
        o.dump = [](const std::string& path) { return path != "unwritable"; };
        rt::chooseVideoDriver();
        eng::Director::get().reset();
        auto owned = std::make_unique<eng::DesktopPlatform>(std::move(o));
        eng::DesktopPlatform* platform = owned.get();
        eng::Platform::install(std::move(owned));
        if (!platform->createView("scripted window")) GTEST_SKIP() << "no GL ES 2 context on this machine";
        status = platform->run(app);
    }

    ScriptedApp app;
    TempDir dir;
    int status = -1;
};

TEST_F(ScriptedWindowTest, TouchesArriveByEngineTimeAndTheScreenshotIsWritten) {
    const std::string shot = dir.file("shot.png");
    run("0.2 tap 621 1104\n0.3 screenshot " + shot + "\n0.5 quit\n");
    if (IsSkipped()) return;
    EXPECT_EQ(status, 0);
    ASSERT_EQ(app.downs.size(), 1u);
    ASSERT_EQ(app.ups.size(), 1u);
    EXPECT_NEAR(app.downs[0], 0.2, 1e-5);
    EXPECT_NEAR(app.ups[0], 0.3, 1e-5) << "the tap's release is due at 0.25, before the frame at 0.3";
    EXPECT_NEAR(eng::Director::get().time(), 0.5, 1e-5) << "the quit comes before the frame at 0.5";
    std::ifstream in(shot, std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(png.size(), 24u) << "no screenshot at " << shot;
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // The header's width and height, big-endian: the design size.
    auto be32 = [&](size_t at) {
        return (unsigned(uint8_t(png[at])) << 24) | (unsigned(uint8_t(png[at + 1])) << 16) |
               (unsigned(uint8_t(png[at + 2])) << 8) | unsigned(uint8_t(png[at + 3]));
    };
    EXPECT_EQ(be32(16), 1242u);
    EXPECT_EQ(be32(20), 2208u);
}

TEST_F(ScriptedWindowTest, AScreenshotAskedForWithTheQuitIsStillWritten) {
    // No frame follows the quit, so the capture takes the last one drawn instead of being dropped.
    const std::string shot = dir.file("quit.png");
    run("0.3 screenshot " + shot + "\n0.3 quit\n");
    if (IsSkipped()) return;
    EXPECT_EQ(status, 0);
    std::ifstream in(shot, std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(png.size(), 24u) << "no screenshot at " << shot;
    EXPECT_EQ(png.substr(1, 3), "PNG");
}

struct Outcome {
    const char* name;
    const char* line;  // DIR stands for the test's folder
    int status;
};

void PrintTo(const Outcome& c, std::ostream* os) { *os << c.name; }

class ScriptedWindowStatus : public ScriptedWindowTest, public ::testing::WithParamInterface<Outcome> {};

TEST_P(ScriptedWindowStatus, AFileTheScriptCannotWriteFailsTheRun) {
    std::string line = GetParam().line;
    if (size_t at = line.find("DIR"); at != std::string::npos) line.replace(at, 3, dir.path());
    run(line + "\n");
    if (IsSkipped()) return;
    EXPECT_EQ(status, GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScriptedWindowStatus,
                         ::testing::Values(Outcome{"GoodDump", "0.1 dump fine.json", 0},
                                           Outcome{"UnwritableDump", "0.1 dump unwritable", 1},
                                           Outcome{"UnwritableScreenshot", "0.1 screenshot DIR/missing/x.png",
                                                   1}),
                         CaseName());

}  // namespace
