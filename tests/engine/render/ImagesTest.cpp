// Image files and text as layout and screenshots see them: PNG round trips, sizes, a missing file,
// text measurement with the game's font, and the software rasteriser at known pixels.
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/EngineFixture.h"
#include "engine/render/FontFace.h"

namespace {

using ImagesTest = EngineFixture;

// Pixels stay at 0..255 per channel with the colour not multiplied by the alpha, and the buffer
// begins with the top row of the picture.
TEST_F(ImagesTest, PngRoundTripKeepsStraightAlphaAndRowOrder) {
    auto img = eng::Images::pixels("img/halves.png");
    ASSERT_NE(img, nullptr);
    ASSERT_EQ(img->width, 4);
    ASSERT_EQ(img->height, 2);
    const uint8_t topLeft[4] = {255, 0, 0, 255}, bottomRight[4] = {0, 0, 255, 128};
    EXPECT_TRUE(std::equal(topLeft, topLeft + 4, &img->rgba[0]));
    // Row 1, column 3 of a 4-wide image is pixel 7, so its bytes begin at 28. Blue stays 255
    // beside the alpha of 128; premultiplied colour would read about 128 there.
    EXPECT_TRUE(std::equal(bottomRight, bottomRight + 4, &img->rgba[(1 * 4 + 3) * 4]));
    EXPECT_EQ(eng::Images::size("img/halves.png"), (eng::Size{4, 2}));
    // Compares the handles and not the bytes, so a second decode into another buffer would fail
    // even with equal pixels.
    EXPECT_EQ(eng::Images::pixels("img/halves.png"), img) << "decoded once";
}

TEST_F(ImagesTest, AMissingImageHasNoSizeAndNoPixels) {
    EXPECT_EQ(eng::Images::size("img/missing.png"), (eng::Size{0, 0}));
    EXPECT_EQ(eng::Images::pixels("img/missing.png"), nullptr);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // size is asked for. A file that exists but cannot be decoded must answer like a missing one.
    std::ofstream(dir + "img/broken.png") << "not a png";
    EXPECT_EQ(eng::Images::size("img/broken.png"), (eng::Size{0, 0}));
    // A 2 x 2 RGBA image needs 16 bytes; with 3 the writer has to refuse.
    EXPECT_FALSE(eng::writePng(dir + "img/tiny.png", 2, 2, std::vector<uint8_t>(3)));
}

TEST_F(ImagesTest, TextIsMeasuredByAdvancesAndLineHeights) {
    if (!hasFont) GTEST_SKIP() << "no font in " << TALVEX_ASSET_DIR;
    const eng::Size one = eng::Fonts::measure("fonts/roboto.ttf", 60, "Wave");
    const eng::Size twice = eng::Fonts::measure("fonts/roboto.ttf", 120, "Wave");
    EXPECT_GT(one.width, 60);
    EXPECT_GT(one.height, 60) << "ascent to descent is more than the em";
    EXPECT_NEAR(twice.width, 2 * one.width, 1e-2f);
    EXPECT_NEAR(twice.height, 2 * one.height, 1e-2f);
    const eng::Size lines = eng::Fonts::measure("fonts/roboto.ttf", 60, "Wave\nWave 10");
    // Two lines are exactly two line heights, with no extra gap between them.
    EXPECT_NEAR(lines.height, 2 * one.height, 1e-3f);
    EXPECT_GT(lines.width, one.width) << "the widest line";
    const eng::Size spaced = eng::Fonts::measure("fonts/roboto.ttf", 60, "Wave Wave");
    // Two words and the space between them: the space has to add an advance of its own.
    EXPECT_GT(spaced.width, 2 * one.width);
    auto* label = eng::create<eng::Label>("Wave", "fonts/roboto.ttf", 60);
    // The label must agree exactly with a direct measurement, and each setter below must renew the
    // size at once, since no frame runs in between.
    EXPECT_EQ(label->contentSize(), one);
    label->setText("Wave\nWave 10");
    EXPECT_EQ(label->contentSize(), lines);
    label->setFontSize(120);
    // Two lines at twice the font size: 2 * 2 = 4 single heights.
    EXPECT_NEAR(label->contentSize().height, 4 * one.height, 1e-2f);
}

TEST_F(ImagesTest, RememberedAdvancesMeasureAsAFreshFontDoes) {
    if (!hasFont) GTEST_SKIP() << "no font in " << TALVEX_ASSET_DIR;
    // Kerned capitals, digits as a counter shows them, and letters beyond ASCII on either side.
    const std::string texts[] = {"AVAWAT", "Wave 10\n1,234", "caf\xc3\xa9 \xc3\xa9t\xc3\xa9", "To\nYo"};
    std::vector<eng::Size> fresh;
    for (const auto& t : texts) {
        // Cleared before each text, so that no expected size rests on advances remembered from an
        // earlier one.
        eng::FontFace::clearCache();
        fresh.push_back(eng::Fonts::measure("fonts/roboto.ttf", 60, t));
    }
    // Nothing is cleared in these rounds: the second one measures with whatever advances the first
    // left behind.
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < std::size(texts); ++i)
            EXPECT_EQ(eng::Fonts::measure("fonts/roboto.ttf", 60, texts[i]), fresh[i]) << texts[i];
    const eng::FontFace* face = eng::FontFace::load(eng::AssetIds::intern("fonts/roboto.ttf"));
    ASSERT_NE(face, nullptr);
    EXPECT_LT(face->advance('A', 'V'), face->advance('A', 0)) << "the pair's kerning is kept";
    // Asking for the same pair again must give the identical value, not merely a close one.
    EXPECT_EQ(face->advance('A', 'V'), face->advance('A', 'V'));
}

// Needs no font asset, so this test runs even where its neighbours are skipped.
TEST_F(ImagesTest, AMissingFontMeasuresNothing) {
    EXPECT_EQ(eng::Fonts::measure("fonts/none.ttf", 60, "Wave"), (eng::Size{0, 0}));
}

// The rasteriser: one frame of known quads, checked at pixel centres well inside each shape.
class RasteriseTest : public EngineFixture {
protected:
    // Runs one frame and draws it at the design size, so a design unit is one pixel. The pixels
    // stay in px for at() and are also returned by value, which lets a test keep one frame while
    // the next overwrites px.
    std::vector<uint8_t> frame() {
        frames(kFrame);
        px = eng::rasterise(drawn(), 1242, 2208, {1242, 2208});
        return px;
    }
    // The pixel at design point (x, y), origin bottom-left.
    std::array<int, 4> at(float x, float y) const {
        // Truncation picks the pixel that holds the point, and the row is flipped because the
        // buffer starts at the top: y = 0 reads row 2207, y = 2207 reads row 0. There is no bounds
        // check, so x must lie in 0..1241 and y in 0..2207.
        const int col = static_cast<int>(x), row = 2208 - 1 - static_cast<int>(y);
        const uint8_t* p = &px[(static_cast<size_t>(row) * 1242 + col) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    // The last frame drawn; empty until frame() has run, so at() may only be called after it.
    std::vector<uint8_t> px;
};

TEST_F(RasteriseTest, ImagesAreMappedTintedFadedAndBlended) {
    // The 4 x 2 halves image, 100 times as large, its bottom-left at (100, 100).
    auto* s = eng::create<eng::Sprite>("img/halves.png");
    s->setAnchor({0, 0});
    s->setPosition(100, 100);
    s->setScale(100);
    scene->addChild(s);
    auto* over = eng::create<eng::Sprite>("img/white.png");
    over->setAnchor({0, 0});
    over->setPosition(500, 500);
    over->setScale(25);
    over->setTint({255, 0, 0});
    over->setOpacity(128);
    scene->addChild(over);
    auto* turned = eng::create<eng::Sprite>("img/big.png");
    turned->setPosition(800, 800);
    turned->setRotation(90);  // 50 wide, 100 high: x 775..825, y 750..850
    scene->addChild(turned);
    frame();
    EXPECT_EQ(at(150, 250), (std::array<int, 4>{255, 0, 0, 255})) << "top row, left half";
    EXPECT_EQ(at(450, 250), (std::array<int, 4>{0, 0, 255, 255})) << "top row, right half";
    // The bottom row is half transparent over black.
    EXPECT_EQ(at(450, 150), (std::array<int, 4>{0, 0, 128, 255}));
    // White times the tint is pure red, and 255 * 128 / 255 leaves 128 of it over black. The frame
    // itself stays opaque.
    EXPECT_EQ(at(550, 550), (std::array<int, 4>{128, 0, 0, 255})) << "tinted red at half opacity";
    // Both points lie 40 from the centre. Unturned, the sprite would reach 50 sideways and 25
    // upwards, so the two results would be swapped.
    EXPECT_EQ(at(800, 840)[1], 255) << "inside the turned sprite";
    EXPECT_EQ(at(840, 800)[1], 0) << "outside it";
    EXPECT_EQ(at(50, 50), (std::array<int, 4>{0, 0, 0, 255})) << "background";
}

TEST_F(RasteriseTest, TextIsDrawnInItsColourInsideItsBox) {
    if (!hasFont) GTEST_SKIP() << "no font in " << TALVEX_ASSET_DIR;
    auto* l = eng::create<eng::Label>("IIII", "fonts/roboto.ttf", 200);
    l->setTint({255, 255, 0});
    l->setPosition(621, 1104);
    scene->addChild(l);
    frame();
    const eng::Rect box = l->boundsInWorld();
    int lit = 0, outside = 0;
    // Steps of 2 both ways look at every fourth pixel.
    for (int y = 0; y < 2208; y += 2)
        for (int x = 0; x < 1242; x += 2) {
            const auto p = at(static_cast<float>(x), static_cast<float>(y));
            if (p[0] == 0 && p[1] == 0) continue;
            EXPECT_EQ(p[2], 0) << "yellow text has no blue";
            // The box and the sampled point share the same bottom-left origin, so no flip is
            // needed here.
            if (box.contains({float(x), float(y)}))
                ++lit;
            else
                ++outside;
        }
    // Without this an empty frame would pass, as it has nothing outside the box either.
    EXPECT_GT(lit, 500);
    EXPECT_EQ(outside, 0);
}

// Glyph bitmaps are kept between frames: whatever was drawn before, at whatever sizes and scales, a
// frame comes out exactly as it does from a fresh start.
TEST_F(RasteriseTest, TextFramesMatchAFreshStartWhateverWasDrawnBefore) {
    if (!hasFont) GTEST_SKIP() << "no font in " << TALVEX_ASSET_DIR;
    auto* l = eng::create<eng::Label>("Wave 88\ngyQ", "fonts/roboto.ttf", 60);
    l->setPosition(621, 1104);
    l->setRotation(12);
    scene->addChild(l);
    struct Look {
        float size, scale;
    };
    // The middle three all come to 120 on screen (120 * 1, 60 * 2, 30 * 4) from different pairs,
    // so glyphs kept for one are tempting for another. The last repeats the first.
    const Look looks[] = {{60, 1}, {120, 1}, {60, 2}, {30, 4}, {60, 1}};
    std::vector<std::vector<uint8_t>> fresh;
    for (const auto& look : looks) {
        eng::FontFace::clearCache();
        l->setFontSize(look.size);
        l->setScale(look.scale);
        fresh.push_back(frame());
    }
    // Every look again, in order and then backwards, on the glyphs the earlier frames left.
    for (size_t i = 0; i < 2 * std::size(looks); ++i) {
        // With 5 looks, i = 0..4 gives k = 0..4 and i = 5..9 gives k = 4..0, so looks are met from
        // both neighbours and look 4 twice running.
        const size_t k = i < std::size(looks) ? i : 2 * std::size(looks) - 1 - i;
        l->setFontSize(looks[k].size);
        l->setScale(looks[k].scale);
        EXPECT_TRUE(frame() == fresh[k]) << "look " << k;
    }
    // Guards the comparisons above: if each frame came out blank they would all hold.
    EXPECT_FALSE(fresh[0] == fresh[1]) << "the sizes draw differently";
    EXPECT_TRUE(fresh[0] == fresh[4]);
}

}  // namespace
