// Text through the GL renderer: glyphs land inside the box the label measured, lines follow the
// item's alignment, colour is the tint, magnified labels stay sharp, and the renderer's layout agrees
// with the engine's measure, which is what anchors position labels by.

#include <algorithm>
#include <cmath>

#include "GlFixture.h"

namespace {

using rt::Rgb;

constexpr const char* kFont = "fonts/roboto.ttf";

rt::Shown text(const std::string& s, float size, eng::Vec2 at, int align = 1, eng::Color3 c = eng::kWhite,
               float scale = 1) {
    eng::DrawItem i;
    i.kind = eng::DrawItem::Kind::Text;
    i.image = eng::AssetIds::intern(kFont);
    i.fontSize = size;
    i.align = align;
    i.size = eng::Fonts::measure(kFont, size, s);
    i.world = {scale, 0, 0, scale, at.x, at.y};
    i.color = c;
    return {i, s};
}

// Bounding box and amount of the pixels that differ from the background.
struct Ink {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1, count = 0, partial = 0;
    double sumX = 0;
    Rgb extreme{255, 255, 255};
    int centreX() const { return count ? static_cast<int>(std::lround(sumX / count)) : -1; }
};

Ink inkIn(const rt::Frame& f, int xa, int ya, int xb, int yb, Rgb background) {
    Ink ink;
    for (int y = std::max(ya, 0); y < std::min(yb, f.height); ++y) {
        for (int x = std::max(xa, 0); x < std::min(xb, f.width); ++x) {
            Rgb c = f.at(x, y);
            int d = std::abs(c.r - background.r);
            if (d < 8) continue;
            ++ink.count;
            if (d < 200) ++ink.partial;
            ink.sumX += x;
            ink.x0 = std::min(ink.x0, x);
            ink.x1 = std::max(ink.x1, x);
            ink.y0 = std::min(ink.y0, y);
            ink.y1 = std::max(ink.y1, y);
            if (std::abs(c.r - background.r) > std::abs(ink.extreme.r - background.r) || ink.count == 1)
                ink.extreme = c;
        }
    }
    return ink;
}

using TextPixelTest = rt::GlFixture;

TEST_F(TextPixelTest, GlyphsFillTheMeasuredBoxAndNothingOutsideIt) {
    for (const char* s : {"Wave 1,234", "gjpqy", "AVATAR\nTo", "0"}) {
        SCOPED_TRACE(s);
        const rt::Shown t = text(s, 90, {300, 900});
        rt::Frame f = render({t});
        const int bx0 = 300, by0 = 900;
        const int bx1 = bx0 + static_cast<int>(std::ceil(t.item.size.width)),
                  by1 = by0 + static_cast<int>(std::ceil(t.item.size.height));
        Ink inside = inkIn(f, bx0 - 2, by0 - 2, bx1 + 2, by1 + 2, {0, 0, 0});
        Ink whole = inkIn(f, 0, 0, f.width, f.height, {0, 0, 0});
        EXPECT_GT(inside.count, 200);
        EXPECT_EQ(whole.count, inside.count) << "ink outside the label's box";
        // The text spans its box: wide strings reach near both sides.
        EXPECT_LT(inside.x0 - bx0, 12);
        EXPECT_LT(bx1 - inside.x1, 12);
    }
}

TEST_F(TextPixelTest, TheTintIsTheTextColour) {
    struct Case {
        const char* name;
        eng::Color3 background, colour;
        Rgb expect;
    };
    for (const Case& c : {Case{"black on white", eng::kWhite, eng::kBlack, {0, 0, 0}},
                          Case{"white on a dark plate", {30, 30, 40}, eng::kWhite, {255, 255, 255}},
                          Case{"yellow on black", eng::kBlack, {255, 220, 0}, {255, 220, 0}}}) {
        SCOPED_TRACE(c.name);
        rt::Frame f = render(
            {rt::plate(0, 0, 1242, 2208, c.background), text("HIT 88", 120, {200, 1000}, 1, c.colour)});
        Ink ink = inkIn(f, 0, 0, f.width, f.height, {c.background.r, c.background.g, c.background.b});
        ASSERT_GT(ink.count, 500);
        EXPECT_TRUE(ink.extreme.near(c.expect, 2)) << ink.extreme;
        // Edges blend into the background, never darker than both.
        EXPECT_EQ(f.at(100, 100).r, c.background.r);
    }
}

TEST_F(TextPixelTest, AlignmentPlacesTheShortLineOfAMultiLineLabel) {
    // Two lines; the second, a single "W", sits left, centred or right within the wide first line.
    const float size = 100;
    const eng::Size w = eng::Fonts::measure(kFont, size, "W");
    for (int align : {0, 1, 2}) {
        SCOPED_TRACE(align);
        const rt::Shown t = text("WWWWWW\nW", size, {200, 800}, align);
        rt::Frame f = render({t});
        const float lineH = t.item.size.height / 2;
        Ink second = inkIn(f, 0, 800, f.width, static_cast<int>(800 + lineH), {0, 0, 0});
        ASSERT_GT(second.count, 100);
        const float expect = align == 0   ? 200 + w.width / 2
                             : align == 1 ? 200 + t.item.size.width / 2
                                          : 200 + t.item.size.width - w.width / 2;
        EXPECT_NEAR(second.centreX(), expect, 6);
    }
}

TEST_F(TextPixelTest, MagnifiedLabelsStaySharp) {
    // A 40-unit label shown three times larger should look like a 120-unit one, not a blown-up bitmap.
    rt::Frame native = render({text("Sharp 42", 120, {100, 1000})});
    rt::Frame scaled = render({text("Sharp 42", 40, {100, 1000}, 1, eng::kWhite, 3)});
    Ink a = inkIn(native, 0, 0, native.width, native.height, {0, 0, 0});
    Ink b = inkIn(scaled, 0, 0, scaled.width, scaled.height, {0, 0, 0});
    ASSERT_GT(a.count, 1000);
    EXPECT_NEAR(b.count, a.count, a.count * 0.08);
    EXPECT_LT(b.partial, a.partial * 1.5 + 20);
}

TEST_F(TextPixelTest, LayoutAgreesWithTheEngineMeasure) {
    for (float size : {24.0f, 64.5f, 120.0f}) {
        for (const char* s :
             {"0", "Wave 1,234", "AVAV To", "a\nbb\nccc", "", "\xC3\x84\xC3\x96 x\xE2\x82\xAC"}) {
            SCOPED_TRACE(testing::Message() << size << " '" << s << "'");
            eng::Size engine = eng::Fonts::measure(kFont, size, s);
            eng::Size ours = renderer().glyphs().measure(kFont, size, s);
            EXPECT_NEAR(ours.width, engine.width, 1e-3);
            EXPECT_NEAR(ours.height, engine.height, 1e-3);
        }
    }
}

}  // namespace
