// The window as a desktop player has it, on SDL's offscreen driver: F11 into full screen and back,
// the size and place of the last close restored where they are still on a screen, and a change of
// focus reaching the game. Events go through SDL's own queue, as the window system's would.
#include <SDL.h>

#include "engine/platform/desktop/WindowPlacement.h"
#include "engine/platform/gl/GlFixture.h"
#include "support/Subprocess.h"

namespace {

class IdleApp : public eng::App {
public:
    bool launch() override { return true; }
};

class DesktopWindowTest : public rt::GlFixture {
protected:
    void SetUp() override {}  // each test opens the window it needs

    eng::DesktopPlatform::Options withPlacement(int w = 414, int h = 736) {
        eng::DesktopPlatform::Options o;
        o.windowWidth = w;
        o.windowHeight = h;
        o.placementFile = placementFile;
        return o;
    }
    void savePlacement(int w, int h, int x, int y) {
        eng::WindowPlacement p;
        p.width = w;
        p.height = h;
        p.position = eng::ScreenPoint{x, y};
        ASSERT_TRUE(p.save(placementFile));
    }
    void pressF11() {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_F11;
        e.key.keysym.scancode = SDL_SCANCODE_F11;
        e.key.state = SDL_PRESSED;
        SDL_PushEvent(&e);
        platform_->pumpEvents(app);
    }
    static SDL_Rect screen() {
        SDL_Rect r{};
        SDL_GetDisplayBounds(0, &r);
        return r;
    }

    TempDir dir;
    std::string placementFile = dir.file("config/talvex/window.conf");
    IdleApp app;
};

TEST_F(DesktopWindowTest, F11FillsTheScreenAndBringsTheWindowBack) {
    open(withPlacement(414, 736));
    if (IsSkipped()) return;
    ASSERT_FALSE(platform_->isFullscreen());
    const eng::Vec2 at = platform_->windowPosition();

    pressF11();
    EXPECT_TRUE(platform_->isFullscreen());
    const SDL_Rect s = screen();
    EXPECT_EQ(platform_->windowSize(), eng::Size(float(s.w), float(s.h)));
    // Letter-boxed like any window: the design's middle is the screen's middle.
    const eng::Vec2 centre = view_->frameToDesign({s.w / 2.0f, s.h / 2.0f});
    EXPECT_NEAR(centre.x, 621, 2);
    EXPECT_NEAR(centre.y, 1104, 2);

    pressF11();
    EXPECT_FALSE(platform_->isFullscreen());
    EXPECT_EQ(platform_->windowSize(), eng::Size(414, 736));
    EXPECT_EQ(platform_->windowPosition(), at);
}

TEST_F(DesktopWindowTest, TheSizeAndPlaceOfTheLastCloseAreRestored) {
    savePlacement(500, 700, 40, 30);
    open(withPlacement());
    if (IsSkipped()) return;
    EXPECT_EQ(platform_->windowSize(), eng::Size(500, 700));
    EXPECT_EQ(platform_->windowPosition(), eng::Vec2(40, 30));
}

TEST_F(DesktopWindowTest, APlaceOnNoScreenIsIgnoredAndTheWindowIsCentred) {
    for (eng::ScreenPoint far : {eng::ScreenPoint{-30000, -30000}, eng::ScreenPoint{30000, 100}}) {
        SCOPED_TRACE(testing::Message() << far.x << ", " << far.y);
        platform_.reset();  // closing the last window would write its own placement over this one
        savePlacement(400, 600, far.x, far.y);
        open(withPlacement());
        if (IsSkipped()) return;
        EXPECT_EQ(platform_->windowSize(), eng::Size(400, 600)) << "the size still holds";
        const SDL_Rect s = screen();
        const eng::Vec2 at = platform_->windowPosition();
        EXPECT_EQ(at, eng::Vec2(s.x + (s.w - 400) / 2.0f, s.y + (s.h - 600) / 2.0f));
    }
}

TEST_F(DesktopWindowTest, ClosingKeepsTheWindowedPlacementEvenFromFullScreen) {
    open(withPlacement(414, 736));
    if (IsSkipped()) return;
    platform_->resizeWindow(300, 520);
    pressF11();
    ASSERT_TRUE(platform_->isFullscreen());
    platform_.reset();  // the platform closes, as at the end of a run

    std::optional<eng::WindowPlacement> kept = eng::WindowPlacement::load(placementFile);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->width, 300);
    EXPECT_EQ(kept->height, 520);
    open(withPlacement(414, 736));
    EXPECT_EQ(platform_->windowSize(), eng::Size(300, 520));
}

TEST_F(DesktopWindowTest, AGivenSizeWinsOverTheSavedOne) {
    savePlacement(500, 700, 40, 30);
    eng::DesktopPlatform::Options o = withPlacement(276, 490);
    o.sizeGiven = true;
    open(o);
    if (IsSkipped()) return;
    EXPECT_EQ(platform_->windowSize(), eng::Size(276, 490));
    EXPECT_EQ(platform_->windowPosition(), eng::Vec2(40, 30));
}

TEST_F(DesktopWindowTest, FocusChangesReachTheScenesKeyListeners) {
    open({});
    if (IsSkipped()) return;
    eng::Director& d = eng::Director::get();
    d.reset();
    auto* scene = eng::create<eng::Scene>();
    auto focus = std::make_shared<eng::KeyListener>();
    std::vector<bool> seen;
    focus->focusChanged = [&seen](bool focused) { seen.push_back(focused); };
    scene->addKeyListener(focus);
    d.runWithScene(scene);
    d.mainLoop(0.01f);
    for (Uint8 event : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        SDL_PushEvent(&e);
    }
    platform_->pumpEvents(app);
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    d.reset();
}

}  // namespace
