// The window side of the desktop backend: a whole battle frame in a handful of draw calls, the design
// area letter-boxed into windows of other shapes, touches mapped back through the letter-box, and
// (under a virtual X server) the same drawing through an X11 window.

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

#include "WorstFrame.h"
#include "engine/platform/gl/GlFixture.h"

namespace {

using rt::Rgb;

// The window's back buffer after drawToWindow(), bottom row first as GL reads it.
rt::Frame readWindow(int w, int h) {
    rt::Frame f{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)};
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, f.rgba.data());
    // Frame::at counts rows from the top of the buffer; flip so it addresses y up like the design.
    std::vector<uint8_t> flipped(f.rgba.size());
    const size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y) std::copy_n(&f.rgba[y * row], row, &flipped[(h - 1 - y) * row]);
    f.rgba.swap(flipped);
    return f;
}

using WindowTest = rt::GlFixture;

TEST_F(WindowTest, TheWorstBattleFrameTakesAHandfulOfDrawCalls) {
    eng::DrawList frame = rt::worstBattleFrame();
    render(frame);
    EXPECT_LE(renderer().lastDrawCalls(), 8);
    // Every sprite went out (labels add one quad per glyph on top).
    EXPECT_GE(renderer().lastQuads(), static_cast<int>(frame.items().size()) - 70);
    // A second frame, with every texture already in the atlas, batches the same way.
    render(frame);
    EXPECT_LE(renderer().lastDrawCalls(), 8);
}

// The design area stands whole and centred in windows of every shape, and the bars beside it continue
// its edges: each bar's pixels are the colours the picture has at its border there, stretched out to
// the window's edge and into its corners, and a fade over the picture darkens them alike.
TEST_F(WindowTest, TheDesignAreaIsLetterBoxedIntoAnyWindowShapeWithItsEdgesContinued) {
    struct Case {
        int w, h;
        int fade;  // the opacity of a black veil over everything
    };
    const Rgb grey{250, 250, 250}, red{200, 0, 0}, blue{0, 0, 200};
    for (Case c : {Case{1000, 600, 0}, Case{400, 1000, 0}, Case{414, 736, 0}, Case{621, 1104, 0},
                   Case{1000, 600, 128}, Case{400, 1000, 128}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " under a veil of " << c.fade);
        eng::DesktopPlatform::Options o;
        o.windowWidth = c.w;
        o.windowHeight = c.h;
        open(o);
        if (IsSkipped()) return;
        const eng::Size d = platform_->drawableSize();
        const int dw = static_cast<int>(d.width), dh = static_cast<int>(d.height);
        eng::DrawList l;
        l.add(rt::plate(0, 0, 1242, 2208, {250, 250, 250}));
        l.add(rt::plate(0, 0, 621, 1104, {200, 0, 0}));        // the lower-left quarter
        l.add(rt::plate(621, 1104, 1242, 2208, {0, 0, 200}));  // the upper-right quarter
        if (c.fade > 0) l.add(rt::plate(0, 0, 1242, 2208, {0, 0, 0}, c.fade));
        renderer().drawToWindow(l, dw, dh);
        rt::Frame f = readWindow(dw, dh);
        const auto seen = [&](Rgb x) {
            const int k = 255 - c.fade;
            return Rgb{uint8_t(x.r * k / 255), uint8_t(x.g * k / 255), uint8_t(x.b * k / 255)};
        };
        const float scale = std::min(d.width / 1242, d.height / 2208);
        const float cw = 1242 * scale, ch = 2208 * scale;
        const int ox = static_cast<int>((d.width - cw) / 2), oy = static_cast<int>((d.height - ch) / 2);
        EXPECT_TRUE(
            f.at(ox + static_cast<int>(cw * 0.75f), oy + static_cast<int>(ch * 0.25f)).near(seen(grey), 3));
        EXPECT_TRUE(
            f.at(ox + static_cast<int>(cw * 0.25f), oy + static_cast<int>(ch * 0.25f)).near(seen(red), 3));
        const int low = oy + static_cast<int>(ch * 0.25f), high = oy + static_cast<int>(ch * 0.75f);
        const int left = ox + static_cast<int>(cw * 0.25f), right = ox + static_cast<int>(cw * 0.75f);
        if (ox >= 3) {
            // Side bars: the left one red below and grey above, the right one grey below and blue above.
            for (int x : {ox - 3, 0}) {
                EXPECT_TRUE(f.at(x, low).near(seen(red), 3)) << "left bar at x " << x;
                EXPECT_TRUE(f.at(x, high).near(seen(grey), 3)) << "left bar at x " << x;
            }
            for (int x : {ox + static_cast<int>(cw) + 2, dw - 1}) {
                EXPECT_TRUE(f.at(x, low).near(seen(grey), 3)) << "right bar at x " << x;
                EXPECT_TRUE(f.at(x, high).near(seen(blue), 3)) << "right bar at x " << x;
            }
        }
        if (oy >= 3) {
            // Bars below and above: red then grey below, grey then blue above.
            for (int y : {oy - 3, 0}) {
                EXPECT_TRUE(f.at(left, y).near(seen(red), 3)) << "bar below at y " << y;
                EXPECT_TRUE(f.at(right, y).near(seen(grey), 3)) << "bar below at y " << y;
            }
            for (int y : {oy + static_cast<int>(ch) + 2, dh - 1}) {
                EXPECT_TRUE(f.at(left, y).near(seen(grey), 3)) << "bar above at y " << y;
                EXPECT_TRUE(f.at(right, y).near(seen(blue), 3)) << "bar above at y " << y;
            }
        }
        if (ox >= 3 || oy >= 3) {
            // The window's corners take the picture's corners.
            EXPECT_TRUE(f.at(0, 0).near(seen(red), 3));
            EXPECT_TRUE(f.at(dw - 1, dh - 1).near(seen(blue), 3));
            EXPECT_TRUE(f.at(0, dh - 1).near(seen(grey), 3));
        }
    }
}

// Drawn straight into a small window, the battle (sprites, labels, their order and tints) is the
// design-sized picture scaled down: every cell of a coarse grid has the same mean colour in both.
TEST_F(WindowTest, TheWindowShowsTheDesignPictureScaledDown) {
    eng::DesktopPlatform::Options o;
    o.windowWidth = 414;
    o.windowHeight = 736;
    open(o);
    if (IsSkipped()) return;
    const eng::DrawList frame = rt::worstBattleFrame();
    const rt::Frame design = render(frame);
    const eng::Size d = platform_->drawableSize();
    const int dw = static_cast<int>(d.width), dh = static_cast<int>(d.height);
    renderer().drawToWindow(frame, dw, dh);
    const rt::Frame window = readWindow(dw, dh);
    const float scale = std::min(d.width / 1242, d.height / 2208);
    const float ox = (d.width - 1242 * scale) / 2, oy = (d.height - 2208 * scale) / 2;
    // Mean colour of the design rectangle [x0, x0 + n) by [y0, y0 + n) in a frame drawn at `s` pixels
    // per design unit, offset by (fx, fy).
    auto mean = [](const rt::Frame& f, float s, float fx, float fy, int x0, int y0, int n) {
        const int ax = static_cast<int>(std::lround(fx + x0 * s)),
                  bx = static_cast<int>(std::lround(fx + (x0 + n) * s));
        const int ay = static_cast<int>(std::lround(fy + y0 * s)),
                  by = static_cast<int>(std::lround(fy + (y0 + n) * s));
        long r = 0, g = 0, b = 0, count = 0;
        for (int y = ay; y < by; ++y)
            for (int x = ax; x < bx; ++x, ++count) {
                const rt::Rgb c = f.at(x, y);
                r += c.r, g += c.g, b += c.b;
            }
        return count ? rt::Rgb{int(r / count), int(g / count), int(b / count)} : rt::Rgb{};
    };
    const int n = 138;  // a ninth of the width: 46 window pixels in the default window
    int far = 0;
    for (int y0 = 0; y0 + n <= 2208; y0 += n)
        for (int x0 = 0; x0 + n <= 1242; x0 += n) {
            const rt::Rgb want = mean(design, 1, 0, 0, x0, y0, n),
                          got = mean(window, scale, ox, oy, x0, y0, n);
            if (!got.near(want, 10)) {
                ++far;
                ADD_FAILURE() << "cell at " << x0 << "," << y0 << ": window " << got << ", design " << want;
            }
        }
    EXPECT_EQ(far, 0);
}

TEST_F(WindowTest, TouchesMapThroughTheLetterBoxInWindowCoordinates) {
    eng::DesktopPlatform::Options o;
    o.windowWidth = 1000;
    o.windowHeight = 600;
    open(o);
    if (IsSkipped()) return;
    view_->setDesignResolution(1242, 2208, eng::ResolutionPolicy::ShowAll);
    const eng::Size frame = view_->frameSize();
    EXPECT_EQ(frame, platform_->windowSize());
    const eng::Vec2 centre = view_->frameToDesign({frame.width / 2, frame.height / 2});
    EXPECT_NEAR(centre.x, 621, 1);
    EXPECT_NEAR(centre.y, 1104, 1);
    // The top-left corner of the picture (window y runs down) is the design area's top-left.
    const float scale = frame.height / 2208;
    const eng::Vec2 corner = view_->frameToDesign({(frame.width - 1242 * scale) / 2, 0});
    EXPECT_NEAR(corner.x, 0, 1);
    EXPECT_NEAR(corner.y, 2208, 1);
}

TEST(X11Smoke, AWindowOnAnXServerDrawsTheFrame) {
    if (!rt::wantsX11()) GTEST_SKIP() << "runs under xvfb-run through the render_x11_smoke test";
    eng::DesktopPlatform platform;
    auto view = platform.createView("x11 smoke");
    ASSERT_NE(view, nullptr) << "no GL ES 2 context on the X server";
    view->setDesignResolution(1242, 2208, eng::ResolutionPolicy::ShowAll);
    eng::DrawList l;
    l.add(rt::plate(0, 0, 1242, 2208, {10, 120, 240}));
    platform.renderer()->render(l);
    auto px = platform.renderer()->readPixels();
    ASSERT_EQ(px.size(), size_t(1242) * 2208 * 4);
    EXPECT_EQ(px[0], 10);
    EXPECT_EQ(px[1], 120);
    EXPECT_EQ(px[2], 240);
    const eng::Size d = platform.drawableSize();
    platform.renderer()->drawToWindow(l, static_cast<int>(d.width), static_cast<int>(d.height));
    rt::Frame f = readWindow(static_cast<int>(d.width), static_cast<int>(d.height));
    EXPECT_TRUE(f.at(f.width / 2, f.height / 2).near({10, 120, 240}, 2));
}

}  // namespace
