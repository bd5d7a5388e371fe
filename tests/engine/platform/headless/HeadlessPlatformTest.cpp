// The headless platform on a scene built here: when script events arrive relative to the frames,
// how a run ends (time limit, quit, the director's end, a refused launch), the dump hook, and the
// software screenshots.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "support/CaseName.h"
#include "support/Subprocess.h"

using eng::HeadlessOptions;
using eng::HeadlessPlatform;

namespace {

// One input event as the recorder met it. The update count and the engine time together name the
// frame it arrived in. Touches leave code at 0, and the key event leaves id and at at their
// defaults.
struct Seen {
    std::string what;  // "down", "move", "up", "key"
    int id = 0;
    eng::Vec2 at;
    int updatesBefore = 0;  // updates the scene had run when it arrived
    double time = 0;        // Director::time() when it arrived
    int code = 0;
};

// A full-screen node that claims every touch and records it, the back key, and its own updates.
class Recorder : public eng::Node {
public:
    Recorder() {
        setContentSize({1242, 2208});
        auto touch = std::make_shared<eng::TouchListener>();
        touch->swallow = true;
        touch->began = [this](const eng::Touch& t) {
            note("down", t);
            return true;
        };
        touch->moved = [this](const eng::Touch& t) { note("move", t); };
        touch->ended = [this](const eng::Touch& t) { note("up", t); };
        addTouchListener(touch);
        auto key = std::make_shared<eng::KeyListener>();
        key->released = [this](int code) {
            seen.push_back({"key", 0, {}, updates, eng::Director::get().time(), code});
        };
        addKeyListener(key);
        enableUpdate();
    }
    void update(float) override {
        // Counted before the check below, so endAfter = 4 ends the director inside the fourth
        // update. An event that arrives ahead of the first update is noted with 0.
        ++updates;
        if (endAfter > 0 && updates == endAfter) eng::Director::get().end();
    }
    void note(const char* what, const eng::Touch& t) {
        seen.push_back({what, t.id, t.location, updates, eng::Director::get().time(), 0});
    }

    std::vector<Seen> seen;
    int updates = 0;
    int endAfter = 0;  // calls Director::end() in this update when > 0
};

class HeadlessPlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::get().reset();
        eng::Files::setAssetDir(TALVEX_ASSET_DIR);
        auto owned = std::make_unique<HeadlessPlatform>();
        // Taken before the move, which leaves owned null. The platform belongs to eng::Platform
        // from then on; this pointer only lets the tests reach the headless calls.
        platform = owned.get();
        eng::Platform::install(std::move(owned));
        auto view = platform->createView("test");
        view->setDesignResolution(1242, 2208, eng::ResolutionPolicy::ShowAll);
        eng::Director::get().setView(view);
        scene = eng::create<eng::Scene>();
        recorder = eng::create<Recorder>();
        scene->addChild(recorder);
        eng::Director::get().runWithScene(scene);
    }
    void TearDown() override { eng::Director::get().reset(); }

    // Runs the platform over `script` (which must parse) with the given step and limit.
    void runScript(const std::string& script, double dt, double seconds) {
        eng::HeadlessScript parsed;
        // A failed ASSERT returns from runScript only, not from the test that called it, so that
        // test goes on to its own checks with no frame run.
        ASSERT_TRUE(parsed.parse(script, dt)) << parsed.error();
        HeadlessOptions o;
        o.frameStep = dt;
        o.seconds = seconds;
        o.script = parsed.events();
        // Stands in for the real dump: it notes when it was called and writes nothing. The path
        // "unwritable" is the one that answers false, which is how a script makes a dump fail.
        o.dump = [this](const std::string& path) {
            dumps.push_back({path, eng::Director::get().time(), recorder->updates});
            return path != "unwritable";
        };
        platform->setOptions(o);
        platform->runFrames();
    }

    struct DumpCall {
        std::string path;
        double time;
        int updatesBefore;
    };

    HeadlessPlatform* platform = nullptr;
    eng::Scene* scene = nullptr;
    Recorder* recorder = nullptr;
    std::vector<DumpCall> dumps;
};

}  // namespace

// With steps of 0.1 the frames start at 0, 0.1, 0.2 and so on. The up at 0.05 is not yet due at 0,
// so it comes at 0.1, after one update. The tap at 0.5 splits in two: down after five updates, up
// one frame later at 0.6.
TEST_F(HeadlessPlatformTest, EventsArriveBeforeTheUpdateOfTheFirstFrameThatReachesTheirTime) {
    runScript("0 down 1 2\n0.05 up 1 2\n0.5 tap 100 200\n0.7 back\n", 0.1, 1.0);
    const auto& s = recorder->seen;
    ASSERT_EQ(s.size(), 5u);
    struct Want {
        const char* what;
        int updatesBefore;
        double time;
    } want[] = {{"down", 0, 0.0}, {"up", 1, 0.1}, {"down", 5, 0.5}, {"up", 6, 0.6}, {"key", 7, 0.7}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(s[i].what, want[i].what) << i;
        EXPECT_EQ(s[i].updatesBefore, want[i].updatesBefore) << i;
        EXPECT_NEAR(s[i].time, want[i].time, 1e-5) << i;
    }
    EXPECT_EQ(s[2].at, eng::Vec2(100, 200));
    EXPECT_EQ(s[3].at, eng::Vec2(100, 200));
    // Both halves of a tap carry the same touch id, so a listener can pair the up with its down.
    EXPECT_EQ(s[2].id, s[3].id);
    EXPECT_EQ(s[4].code, eng::kKeyBack);
}

TEST_F(HeadlessPlatformTest, DragMovesFrameByFrameAndReleasesAtItsEnd) {
    runScript("0.2 drag 100 100 500 900 0.4\n", 0.1, 1.0);
    const auto& s = recorder->seen;
    ASSERT_GE(s.size(), 3u);
    EXPECT_EQ(s.front().what, "down");
    EXPECT_EQ(s.front().at, eng::Vec2(100, 100));
    EXPECT_EQ(s.back().what, "up");
    EXPECT_EQ(s.back().at, eng::Vec2(500, 900));
    EXPECT_NEAR(s.back().time, 0.6, 1e-5);
    float lastX = 100;
    int moves = 0;
    // Skips the down at the front and the up at the back. Each move is compared with the event
    // before it, so the first one is measured against the down.
    for (size_t i = 1; i + 1 < s.size(); ++i) {
        EXPECT_EQ(s[i].what, "move");
        EXPECT_GT(s[i].at.x, lastX);
        EXPECT_EQ(s[i].updatesBefore, s[i - 1].updatesBefore + 1) << "one move per frame";
        lastX = s[i].at.x;
        ++moves;
    }
    EXPECT_EQ(moves, 4);
    EXPECT_NEAR(lastX, 500, 1e-3);
}

// The step and limit given to the run, then the frame count and engine clock it must end with.
struct Limit {
    double dt, seconds;
    unsigned long long frames;
    double engineTime;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in the same namespace as Limit.
void PrintTo(const Limit& c, std::ostream* os) { *os << "dt " << c.dt << " for " << c.seconds << " s"; }

class HeadlessPlatformLimit : public HeadlessPlatformTest, public ::testing::WithParamInterface<Limit> {};

// A frame runs while the clock is short of the limit, so the end may overshoot by part of a step:
// at 0.15, six frames reach 0.9 and the seventh ends at 1.05. A step of 0.5 still needs four
// frames for one second, since each adds just 0.25. A limit of 0 runs no frame.
TEST_P(HeadlessPlatformLimit, RunsUntilTheEngineTimeIsReached) {
    const Limit& c = GetParam();
    runScript("", c.dt, c.seconds);
    EXPECT_EQ(platform->frames(), c.frames);
    EXPECT_EQ(recorder->updates, static_cast<int>(c.frames));
    EXPECT_NEAR(eng::Director::get().time(), c.engineTime, 1e-4);
}

// A step beyond the director's clamp advances the clock by the clamp only.
INSTANTIATE_TEST_SUITE_P(Cases, HeadlessPlatformLimit,
                         ::testing::Values(Limit{0.1, 1.0, 10, 1.0}, Limit{1.0 / 60, 2.0, 120, 2.0},
                                           Limit{0.25, 1.0, 4, 1.0}, Limit{0.15, 1.0, 7, 1.05},
                                           Limit{0.5, 1.0, 4, 1.0}, Limit{0.1, 0.0, 0, 0.0},
                                           Limit{0.1, 0.05, 1, 0.1}, Limit{0.01, 1.0, 100, 1.0}),
                         CaseName());

struct Due {
    double dt, time;
    int updatesBefore;
};

void PrintTo(const Due& c, std::ostream* os) { *os << "dt " << c.dt << " at " << c.time << " s"; }

class HeadlessPlatformDue : public HeadlessPlatformTest, public ::testing::WithParamInterface<Due> {};

// A hundred float steps of 0.01 sum to just under 1.0, yet an event at 1.0 is due in that frame; one a
// fiftieth of a thousandth later waits for the next.
TEST_P(HeadlessPlatformDue, AnEventAtAFramesTimeIsReplayedInThatFrame) {
    const Due& c = GetParam();
    // The limit lies 0.1 s past the event, several frames at these steps, so the run cannot end
    // before the event is due. std::to_string keeps six decimals, enough for 0.50002.
    runScript(std::to_string(c.time) + " back\n", c.dt, c.time + 0.1);
    ASSERT_EQ(recorder->seen.size(), 1u);
    EXPECT_EQ(recorder->seen[0].updatesBefore, c.updatesBefore);
}

// Fifty steps of 0.01 reach 0.50, which is 0.00002 short of the second case's event, so it waits
// for update 51. Whatever slack absorbs the float error in the first case must stay smaller than
// that.
INSTANTIATE_TEST_SUITE_P(Cases, HeadlessPlatformDue,
                         ::testing::Values(Due{0.01, 1.0, 100}, Due{0.01, 0.50002, 51},
                                           Due{1.0 / 60, 1.0, 60}),
                         CaseName());

// Frames start at 0, 0.1 and 0.2; the quit is met at 0.3 before a fourth can run. The limit of 10
// s would allow a hundred frames, so the count of 3 shows that the quit ended the run.
TEST_F(HeadlessPlatformTest, QuitEndsTheRunBeforeThatFrameAndDropsLaterEvents) {
    runScript("0.3 quit\n0.5 tap 1 1\n", 0.1, 10.0);
    EXPECT_TRUE(platform->quitByScript());
    EXPECT_EQ(platform->frames(), 3u);
    EXPECT_TRUE(recorder->seen.empty());
}

// The end is called from within the fourth update, and that frame still counts. quitByScript()
// stays false, which tells this ending from a scripted quit.
TEST_F(HeadlessPlatformTest, TheDirectorsEndStopsTheRun) {
    recorder->endAfter = 4;
    runScript("", 0.1, -1);  // no time limit: only the end can stop it
    EXPECT_EQ(platform->frames(), 4u);
    EXPECT_FALSE(platform->quitByScript());
}

TEST_F(HeadlessPlatformTest, DumpRunsAtItsTimeAndAFailedOneIsReported) {
    runScript("0.3 dump first.json\n0.6 dump unwritable\n", 0.1, 1.0);
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[0].path, "first.json");
    EXPECT_NEAR(dumps[0].time, 0.3, 1e-5);
    EXPECT_EQ(dumps[0].updatesBefore, 3);
    EXPECT_NEAR(dumps[1].time, 0.6, 1e-5);
    EXPECT_TRUE(platform->hadFailure());
}

// The counterpart of the test above: a dump whose hook answers true must not set the failure flag.
TEST_F(HeadlessPlatformTest, AllGoodDumpsLeaveNoFailure) {
    runScript("0.3 dump a.json\n", 0.1, 1.0);
    EXPECT_FALSE(platform->hadFailure());
}

namespace {

// launched turns true only if launch() was called after initGLContextAttributes(), so one flag
// checks both the call and its order. accept_ is the answer launch() gives the platform.
class TestApp : public eng::App {
public:
    explicit TestApp(bool accept) : accept_(accept) {}
    void initGLContextAttributes() override { asked = true; }
    bool launch() override {
        launched = asked;  // the attributes come first
        return accept_;
    }
    bool asked = false, launched = false;

private:
    bool accept_;
};

}  // namespace

TEST_F(HeadlessPlatformTest, RunAsksForAttributesThenLaunchesAndAnswersTheStatus) {
    HeadlessOptions o;
    o.frameStep = 0.1;
    o.seconds = 0.5;
    platform->setOptions(o);
    TestApp app(true);
    EXPECT_EQ(platform->run(app), 0);
    EXPECT_TRUE(app.launched);
    EXPECT_TRUE(platform->launched());
    EXPECT_EQ(platform->frames(), 5u);
}

// A limit of one second would leave room for frames, so a count of 0 comes from the refusal and
// not from the limit.
TEST_F(HeadlessPlatformTest, ARefusedLaunchRunsNoFrameAndFails) {
    HeadlessOptions o;
    o.seconds = 1;
    platform->setOptions(o);
    TestApp app(false);
    EXPECT_NE(platform->run(app), 0);
    EXPECT_FALSE(platform->launched());
    EXPECT_EQ(platform->frames(), 0u);
}

namespace {

struct Png {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // The pixel at design point (x, y), origin bottom-left.
    const uint8_t* at(int x, int y) const {
        // PNG rows run from the top down while design points count from the bottom, hence the
        // flip: in an image 2208 high, y = 400 is row 1807. There is no bounds check, so the
        // caller must know the size first.
        return &rgba[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
    }
};

bool readPng(const std::string& path, Png& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Set between the two read calls: the header has been read by now, and PNG_IMAGE_SIZE below
    // depends on the format, here four bytes a pixel.
    image.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, which is the layout Png::at() counts on. No
    // colour map is needed for RGBA.
    bool ok = png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

}  // namespace

class HeadlessScreenshotTest : public HeadlessPlatformTest {
protected:
    void SetUp() override {
        HeadlessPlatformTest::SetUp();
        ASSERT_TRUE(eng::Files::assetExists("texture/share/pixel.png"));
        // A red 400 by 200 plate whose lower-left corner is at (100, 300).
        auto* plate = eng::create<eng::Sprite>("texture/share/pixel.png");
        // The anchor at the lower-left corner makes the position below that corner, rather than
        // some other point of the plate.
        plate->setAnchor({0, 0});
        plate->setPosition(100, 300);
        plate->setScale(100, 50);
        plate->setTint({255, 0, 0});
        scene->addChild(plate);
    }

    // The plate spans x 100 to 500 and y 300 to 500, so (300, 400) is its centre and (700, 1500)
    // is well clear of it. An image written upside down would have the plate near the top and fail
    // the first probe.
    void expectPlate(const std::string& path) {
        Png png;
        // Stops here on an unreadable file, because the probes below would otherwise index an
        // empty buffer.
        ASSERT_TRUE(readPng(path, png)) << path;
        ASSERT_EQ(png.width, 1242);
        ASSERT_EQ(png.height, 2208);
        const uint8_t* inside = png.at(300, 400);
        EXPECT_GT(inside[0], 200);
        EXPECT_LT(inside[1], 50);
        EXPECT_LT(inside[2], 50);
        const uint8_t* outside = png.at(700, 1500);
        EXPECT_FALSE(outside[0] > 200 && outside[1] < 50 && outside[2] < 50) << "red where nothing is drawn";
    }

    TempDir dir;
};

TEST_F(HeadlessScreenshotTest, ScriptScreenshotRasterisesTheNextFrame) {
    runScript("0.2 screenshot " + dir.file("shot.png") + "\n", 0.1, 0.5);
    EXPECT_FALSE(platform->hadFailure());
    expectPlate(dir.file("shot.png"));
}

// Both events are due at 0.2 and the quit lets no further frame run, so the picture has to come
// from the last frame already drawn.
TEST_F(HeadlessScreenshotTest, ScreenshotAskedForJustBeforeQuitStillGetsWritten) {
    runScript("0.2 screenshot " + dir.file("last.png") + "\n0.2 quit\n", 0.1, 1.0);
    EXPECT_FALSE(platform->hadFailure());
    expectPlate(dir.file("last.png"));
}

TEST_F(HeadlessScreenshotTest, CaptureOfTheLastFrameAndAClearFailure) {
    // Two frames are run first so that the director has a draw list to capture.
    runScript("", 0.1, 0.2);
    EXPECT_TRUE(platform->captureFrame(eng::Director::get().drawList(), dir.file("direct.png")));
    expectPlate(dir.file("direct.png"));
    EXPECT_FALSE(platform->captureFrame(eng::Director::get().drawList(), dir.file("no/such/dir/x.png")));
}

class HeadlessScreenshotFailure : public HeadlessScreenshotTest,
                                  public ::testing::WithParamInterface<const char*> {};

// Whether the next frame was to write it, or the run ended first and the last frame was.
TEST_P(HeadlessScreenshotFailure, AScreenshotThatCannotBeWrittenIsAFailureOfTheRun) {
    runScript("0.1 screenshot " + dir.file("missing/x.png") + "\n" + GetParam(), 0.1, 0.5);
    EXPECT_TRUE(platform->hadFailure());
}

// The parameter is appended to the script as text, so it has to be empty or a whole line with its
// newline.
INSTANTIATE_TEST_SUITE_P(Cases, HeadlessScreenshotFailure, ::testing::Values("", "0.1 quit\n"), CaseName());

namespace {

// A network whose answer needs many turns of deliver(), as a slow service needs many frames.
class SlowClient : public eng::HttpClient {
public:
    void send(eng::HttpRequest, eng::HttpDone d) override { done = std::move(d); }
    void deliver() override {
        // Turns count only while a request waits. The exchange empties done before the callback
        // runs, so pending() is already 0 inside it and a new send() from there would not be wiped
        // afterwards.
        if (done && ++turns == kTurns) std::exchange(done, nullptr)(eng::HttpResponse{200, "", ""});
    }
    size_t pending() const override { return done ? 1 : 0; }
    // Far more than the ten or so frames of the run below, so one turn per frame could not bring
    // the answer in time.
    static constexpr int kTurns = 500;
    int turns = 0;
    eng::HttpDone done;
};

}  // namespace

TEST_F(HeadlessPlatformTest, SettleHoldsTheEngineClockUntilTheNetworksAnswersAreIn) {
    eng::HttpClient::install(std::make_unique<SlowClient>());
    // Stays at -1 if no answer comes, which the check for 0.2 would catch.
    double answeredAt = -1;
    eng::HttpClient::get().send({},
                                [&](const eng::HttpResponse&) { answeredAt = eng::Director::get().time(); });
    runScript("0.2 settle\n0.3 dump a.json\n", 0.1, 1.0);
    // Removed ahead of the checks, since a failed ASSERT returns at once and would leave this
    // client installed for later tests.
    eng::HttpClient::install(nullptr);
    EXPECT_NEAR(answeredAt, 0.2, 1e-5) << "answered within the settle, not hundreds of frames later";
    // The script carries on after the settle: the dump at 0.3 still runs.
    ASSERT_EQ(dumps.size(), 1u);
}
