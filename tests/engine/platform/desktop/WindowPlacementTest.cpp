// The saved window placement read back as it was written, files that are not usable, and the rule
// that keeps a saved position only while the window would still be on a screen.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/desktop/WindowPlacement.h"
#include "support/Subprocess.h"

namespace {

using eng::ScreenRect;
using eng::WindowPlacement;

TEST(WindowPlacement, WhatIsSavedLoadsBackIntoAFolderItCreates) {
    TempDir dir;
    const std::string file = dir.file("config/talvex/window.conf");
    WindowPlacement p;
    p.width = 500;
    p.height = 880;
    p.position = eng::ScreenPoint{-1200, 40};
    ASSERT_TRUE(p.save(file));
    std::optional<WindowPlacement> back = WindowPlacement::load(file);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->width, 500);
    EXPECT_EQ(back->height, 880);
    ASSERT_TRUE(back->position.has_value());
    EXPECT_EQ(back->position->x, -1200);
    EXPECT_EQ(back->position->y, 40);

    p.position.reset();
    ASSERT_TRUE(p.save(file));
    back = WindowPlacement::load(file);
    ASSERT_TRUE(back.has_value());
    EXPECT_FALSE(back->position.has_value());
}

TEST(WindowPlacement, FilesThatAreNotUsableGiveNoSizeOrNoPosition) {
    struct Case {
        const char* text;
        bool hasSize;
        bool hasPosition;
    } cases[] = {
        {"width=414\nheight=736\nx=10\ny=20\n", true, true},
        {"# comment\n\nwidth=414\nheight=736\n", true, false},
        {"width=414\nheight=736\nx=10\n", true, false},            // half a position
        {"width=414\nheight=736\nx=ten\ny=20\n", true, false},     // not a number
        {"width=414\nheight=736\nx=9999999\ny=0\n", true, false},  // beyond any desktop
        {"width=63\nheight=736\n", false, false},                  // smaller than the game allows
        {"width=414\nheight=8193\n", false, false},                // larger
        {"width=414 \nheight=736\n", false, false},                // trailing junk
        {"height=736\n", false, false},
        {"", false, false},
        {"\x01\xff=\xfe\n", false, false},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        dir.write("window.conf", c.text);
        std::optional<WindowPlacement> p = WindowPlacement::load(dir.file("window.conf"));
        EXPECT_EQ(p.has_value(), c.hasSize);
        if (p) {
            EXPECT_EQ(p->position.has_value(), c.hasPosition);
        }
    }
    EXPECT_FALSE(WindowPlacement::load(dir.file("absent.conf")).has_value());
}

TEST(WindowPlacement, APositionCountsOnlyWithEnoughOfTheWindowOnOneScreen) {
    // Two screens side by side, the right one lower and smaller.
    const std::vector<ScreenRect> screens = {{0, 0, 1920, 1080}, {1920, 200, 1280, 800}};
    struct Case {
        int x, y;
        bool onScreen;
    } cases[] = {
        {100, 100, true},    // well inside the first
        {2000, 300, true},   // on the second
        {-318, 100, true},   // 96 of 414 still on the left edge
        {-319, 100, false},  // 95: too little to take hold of
        {1824, 100, true},   // the first screen's last 96 columns
        {100, 984, true},    // its last 96 rows
        {100, 985, false},
        {2000, -440, true},   // hanging above the lower screen, its bottom 96 rows on it
        {2000, -441, false},  // 95 rows: the rest is beside the first screen, on none
        {-5000, -5000, false},
        {10000, 500, false},
    };
    for (const Case& c : cases) {
        WindowPlacement p;
        p.width = 414;
        p.height = 736;
        p.position = eng::ScreenPoint{c.x, c.y};
        EXPECT_EQ(p.onAnyScreen(screens), c.onScreen) << c.x << ", " << c.y;
    }
    WindowPlacement none;
    none.width = 414;
    none.height = 736;
    EXPECT_FALSE(none.onAnyScreen(screens)) << "no position is on no screen";
    none.position = eng::ScreenPoint{0, 0};
    EXPECT_FALSE(none.onAnyScreen({})) << "no screens at all";
}

TEST(WindowPlacement, TheWindowOpensAtWhatWasSavedWhereThatStillFits) {
    const std::vector<ScreenRect> laptop = {{0, 0, 1366, 768}};
    auto placed = [](int w, int h, std::optional<eng::ScreenPoint> at) {
        WindowPlacement p;
        p.width = w;
        p.height = h;
        p.position = at;
        return p;
    };
    const WindowPlacement given = placed(414, 736, std::nullopt);
    struct Case {
        const char* name;
        std::optional<WindowPlacement> saved;
        bool sizeGiven;
        int width, height;
        std::optional<eng::ScreenPoint> at;
    } cases[] = {
        {"nothing saved", std::nullopt, false, 414, 736, std::nullopt},
        {"saved", placed(500, 700, eng::ScreenPoint{20, 30}), false, 500, 700, eng::ScreenPoint{20, 30}},
        {"saved without a place", placed(500, 700, std::nullopt), false, 500, 700, std::nullopt},
        {"a size on the command line wins", placed(500, 700, eng::ScreenPoint{20, 30}), true, 414, 736,
         eng::ScreenPoint{20, 30}},
        // Saved on a large monitor, opened on the laptop: no larger than its screen, and placed anew.
        {"larger than the screen", placed(1800, 2400, eng::ScreenPoint{3000, 0}), false, 1366, 768,
         std::nullopt},
        {"off every screen", placed(500, 700, eng::ScreenPoint{-4000, 10}), false, 500, 700, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowPlacement open = WindowPlacement::opening(c.saved, given, c.sizeGiven, laptop);
        EXPECT_EQ(open.width, c.width);
        EXPECT_EQ(open.height, c.height);
        ASSERT_EQ(open.position.has_value(), c.at.has_value());
        if (c.at) {
            EXPECT_EQ(open.position->x, c.at->x);
            EXPECT_EQ(open.position->y, c.at->y);
        }
    }
}

}  // namespace
