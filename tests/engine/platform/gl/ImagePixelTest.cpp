// What the GL renderer puts on screen for images: tint, opacity, premultiplied blending, hard edges of
// magnified plates, sub-rectangles, orientation and the draw list's order, read back at known pixels.

#include <algorithm>

#include "GlFixture.h"
#include "support/PngDensity.h"

namespace {

using rt::Rgb;

constexpr eng::Color3 kRed{255, 0, 0}, kBlue{0, 0, 255}, kBlack{0, 0, 0};

struct Probe {
    int x, y;
    Rgb expect;
};

struct PixelCase {
    const char* name;
    std::vector<rt::Shown> items;
    std::vector<Probe> probes;
};

class ImagePixelTest : public rt::GlFixture {
protected:
    void check(const std::vector<PixelCase>& cases, int tolerance = 1) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            rt::Frame f = render(c.items);
            for (const auto& p : c.probes) {
                Rgb got = f.at(p.x, p.y);
                EXPECT_TRUE(got.near(p.expect, tolerance))
                    << "at (" << p.x << ", " << p.y << ") got " << got << ", expected " << p.expect;
            }
        }
    }
};

TEST_F(ImagePixelTest, TintAndOpacityBlendOverWhatIsBelow) {
    const auto white = rt::plate(0, 0, 1242, 2208, eng::kWhite);
    check({
        {"tint alone", {rt::plate(100, 100, 500, 500, {200, 100, 50})}, {{300, 300, {200, 100, 50}}}},
        {"opacity over white",
         {white, rt::plate(100, 100, 500, 500, kBlack, 64)},
         {{300, 300, {191, 191, 191}}}},
        {"tinted half opacity over black",
         {rt::plate(100, 100, 500, 500, kRed, 128)},
         {{300, 300, {128, 0, 0}}}},
        {"tinted quarter opacity over blue",
         {rt::plate(0, 0, 1242, 2208, kBlue), rt::plate(100, 100, 500, 500, {0, 255, 0}, 64)},
         {{300, 300, {0, 64, 191}}}},
        {"zero opacity draws nothing",
         {white, rt::plate(100, 100, 500, 500, kBlack, 0)},
         {{300, 300, {255, 255, 255}}}},
        {"a see-through full-screen plate still blends over black",
         {rt::plate(0, 0, 1242, 2208, kRed, 128), rt::plate(100, 100, 500, 500, kBlue, 128)},
         {{800, 800, {128, 0, 0}}, {300, 300, {64, 0, 128}}}},
        {"a full-screen plate that stops short of an edge leaves it black",
         {rt::plate(0, 10, 1242, 2208, {200, 100, 50})},
         {{600, 5, {0, 0, 0}}, {600, 600, {200, 100, 50}}}},
        {"an item without an image is a solid rectangle",
         {white, rt::image("", {400, 400}, {1, 0, 0, 1, 100, 100}, kBlack, 128)},
         {{300, 300, {127, 127, 127}}, {50, 50, {255, 255, 255}}}},
    });
}

TEST_F(ImagePixelTest, MagnifiedPlatesKeepHardEdges) {
    // A 4-pixel plate scaled a hundredfold: its edges must not fade into the atlas around it.
    check({{"plate edges",
            {rt::plate(100, 100, 500, 500, kRed)},
            {{100, 100, {255, 0, 0}},
             {499, 499, {255, 0, 0}},
             {100, 300, {255, 0, 0}},
             {99, 300, {0, 0, 0}},
             {500, 300, {0, 0, 0}},
             {300, 99, {0, 0, 0}},
             {300, 500, {0, 0, 0}}}}},
          0);
}

TEST_F(ImagePixelTest, LaterItemsCoverEarlierOnes) {
    check({{"blue drawn after red",
            {rt::plate(100, 100, 500, 500, kRed), rt::plate(300, 300, 700, 700, kBlue)},
            {{200, 200, {255, 0, 0}}, {400, 400, {0, 0, 255}}, {600, 600, {0, 0, 255}}}},
           {"red drawn after blue",
            {rt::plate(300, 300, 700, 700, kBlue), rt::plate(100, 100, 500, 500, kRed)},
            {{400, 400, {255, 0, 0}}, {600, 600, {0, 0, 255}}}}});
}

TEST_F(ImagePixelTest, SoftEdgesShowNoDarkFringe) {
    // White fading into transparent black: blended as premultiplied colour the row stays white over
    // white; filtering straight alpha would darken the middle of the fade.
    const std::string fade = addImage("fade.png", 2, 1, {255, 255, 255, 255, 0, 0, 0, 0});
    rt::Frame f = render(
        {rt::plate(0, 0, 1242, 2208, eng::kWhite), rt::image(fade, {2, 1}, {200, 0, 0, 100, 100, 100})});
    int darkest = 255;
    for (int x = 100; x < 500; ++x) darkest = std::min(darkest, f.at(x, 150).r);
    EXPECT_GE(darkest, 253);
    // Over black the same row does fade, so the image was drawn at all.
    f = render({rt::image(fade, {2, 1}, {200, 0, 0, 100, 100, 100})});
    EXPECT_EQ(f.at(150, 150).r, 255);
    EXPECT_GT(f.at(300, 150).r, 60);
    EXPECT_LT(f.at(300, 150).r, 200);
    EXPECT_EQ(f.at(480, 150).r, 0);
}

TEST_F(ImagePixelTest, SourceRectanglesAndOrientation) {
    // Quadrants, top row first: red, green / blue, yellow.
    const std::string quads =
        addImage("quads.png", 2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 0, 255});
    auto part = [&](float sx, float sy) {
        eng::DrawItem i = rt::image(quads, {1, 1}, {400, 0, 0, 400, 100, 100});
        i.source = {{sx, sy}, {1, 1}};
        return i;
    };
    const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, yellow{255, 255, 0};
    check({
        {"whole image, y up",
         {rt::image(quads, {2, 2}, {200, 0, 0, 200, 100, 100})},
         {{150, 450, red}, {450, 450, green}, {150, 150, blue}, {450, 150, yellow}}},
        {"mirrored in x",
         {rt::image(quads, {2, 2}, {-200, 0, 0, 200, 500, 100})},
         {{150, 450, green}, {450, 450, red}, {150, 150, yellow}, {450, 150, blue}}},
        {"rotated a quarter turn clockwise",
         {rt::image(quads, {2, 2}, {0, -200, 200, 0, 100, 500})},
         {{150, 450, blue}, {450, 450, red}, {150, 150, yellow}, {450, 150, green}}},
        {"source top right", {part(1, 0)}, {{300, 300, green}}},
        {"source bottom left", {part(0, 1)}, {{300, 300, blue}}},
        {"source bottom right, tinted",
         {[&] {
             auto i = part(1, 1);
             i.color = {255, 0, 255};
             return i;
         }()},
         {{300, 300, {255, 0, 0}}}},
    });
}

TEST_F(ImagePixelTest, ImagesOnEveryAtlasPageKeepTheirCorners) {
    // Atlas pages start small and grow, so these three land on three pages of different sizes; each
    // image's quadrants (red, green / blue, yellow) show whether its page's coordinates are its own.
    auto quadrants = [&](const std::string& name, int side) {
        std::vector<uint8_t> px(static_cast<size_t>(side) * side * 4);
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const bool right = x >= side / 2, bottom = y >= side / 2;  // rows run top first
                uint8_t* p = &px[(static_cast<size_t>(y) * side + x) * 4];
                p[0] = right == bottom ? 255 : 0;  // red top left, yellow bottom right
                p[1] = right ? 255 : 0;
                p[2] = bottom && !right ? 255 : 0;
                p[3] = 255;
            }
        }
        return addImage(name, side, side, px);
    };
    const std::string small = quadrants("small.png", 100), middle = quadrants("middle.png", 600),
                      large = quadrants("large.png", 1500);
    const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, yellow{255, 255, 0};
    auto probes = [&](int x0, int y0, int side) {
        const int lo = side / 4, hi = side * 3 / 4;
        return std::vector<Probe>{{x0 + lo, y0 + hi, red},
                                  {x0 + hi, y0 + hi, green},
                                  {x0 + lo, y0 + lo, blue},
                                  {x0 + hi, y0 + lo, yellow}};
    };
    std::vector<Probe> all;
    for (const auto& p : {probes(50, 50, 300), probes(450, 50, 300), probes(50, 450, 1000)})
        all.insert(all.end(), p.begin(), p.end());
    const std::vector<rt::Shown> items = {
        rt::image(small, {100, 100}, {3, 0, 0, 3, 50, 50}),
        rt::image(middle, {600, 600}, {0.5f, 0, 0, 0.5f, 450, 50}),
        rt::image(large, {1500, 1500}, {1000.0f / 1500, 0, 0, 1000.0f / 1500, 50, 450}),
    };
    check({{"first draw places them", items, all}, {"second draw reuses the places", items, all}}, 2);
}

TEST_F(ImagePixelTest, ImagesKeepTheirPixelsWhileTheirPageGrowsUnderThem) {
    // Forty-eight images in one frame fill the first page twice over, so it doubles in the middle of
    // the frame: quads batched before the growth sample the old texture, later ones the new. Each
    // image has a colour of its own and a dark corner square, so an image shown from another's place,
    // or shifted within its own, reads wrong.
    constexpr int kSide = 200, kCols = 6, kRows = 8, kPitch = 205;
    std::vector<rt::Shown> items;
    std::vector<Probe> probes;
    for (int i = 0; i < kCols * kRows; ++i) {
        const Rgb c{40 + i * 4, 250 - i * 4, (i * 37) % 200 + 40};
        std::vector<uint8_t> px(static_cast<size_t>(kSide) * kSide * 4);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                uint8_t* p = &px[(static_cast<size_t>(y) * kSide + x) * 4];
                const bool corner = x < 40 && y < 40;  // rows run top first: the top-left corner
                p[0] = corner ? 0 : c.r, p[1] = corner ? 0 : c.g, p[2] = corner ? 0 : c.b, p[3] = 255;
            }
        const std::string name = addImage("tile" + std::to_string(i) + ".png", kSide, kSide, px);
        const int x0 = 10 + kPitch * (i % kCols), y0 = 10 + kPitch * (i / kCols);
        items.push_back(rt::image(name, {float(kSide), float(kSide)}, {1, 0, 0, 1, float(x0), float(y0)}));
        probes.push_back({x0 + kSide / 2, y0 + kSide / 2, c});
        probes.push_back({x0 + 20, y0 + kSide - 20, {0, 0, 0}});
        probes.push_back({x0 + 60, y0 + kSide - 20, c});
    }
    check({{"the frame the page grows in", items, probes}, {"the next frame", items, probes}});
}

TEST_F(ImagePixelTest, AFrameSwitchingTexturesOftenStillDrawsEachFromItsOwn) {
    // Three images large enough for textures of their own, interleaved with plates from the shared
    // page: one texture per batch would take dozens of draw calls, so batches sample several, and each
    // quad must still read the texture it was placed in.
    const Rgb colours[3] = {{220, 40, 40}, {40, 200, 60}, {50, 70, 230}};
    std::string names[3];
    for (int k = 0; k < 3; ++k) {
        const int side = eng::GlAtlas::kOwnTextureSide + 20;
        std::vector<uint8_t> px(static_cast<size_t>(side) * side * 4);
        for (size_t i = 0; i < px.size(); i += 4)
            px[i] = uint8_t(colours[k].r), px[i + 1] = uint8_t(colours[k].g),
            px[i + 2] = uint8_t(colours[k].b), px[i + 3] = 255;
        names[k] = addImage("own" + std::to_string(k) + ".png", side, side, px);
    }
    std::vector<rt::Shown> items;
    std::vector<Probe> probes;
    for (int i = 0; i < 36; ++i) {
        const float x0 = 20 + 200 * (i % 6), y0 = 20 + 180 * (i / 6);
        const float side = static_cast<float>(eng::GlAtlas::kOwnTextureSide + 20);
        items.push_back(rt::image(names[i % 3], {side, side}, {100 / side, 0, 0, 100 / side, x0, y0}));
        items.push_back(rt::plate(x0 + 110, y0, x0 + 160, y0 + 100, {250, 250, 250}));
        probes.push_back({int(x0) + 50, int(y0) + 50, colours[i % 3]});
        probes.push_back({int(x0) + 135, int(y0) + 50, {250, 250, 250}});
    }
    check({{"interleaved", items, probes}});
    EXPECT_LE(renderer().lastDrawCalls(), 8);
}

TEST_F(ImagePixelTest, AFullScreenPictureUnderEverythingKeepsItsPicture) {
    // Covering the screen, opaque and first, like the background plate, but not of one colour.
    std::vector<uint8_t> px = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 0, 255};
    const std::string name = addImage("four.png", 2, 2, px);
    check({{"four colours",
            {rt::image(name, {2, 2}, {621, 0, 0, 1104, 0, 0})},
            {{40, 2170, {255, 0, 0}},
             {1200, 2170, {0, 255, 0}},
             {40, 40, {0, 0, 255}},
             {1200, 40, {255, 255, 0}}}}},
          2);
}

TEST_F(ImagePixelTest, MissingImagesDrawNothingAndDoNotStopTheFrame) {
    check({{"missing then present",
            {rt::image("texture/none/such.png", {4, 4}, {100, 0, 0, 100, 100, 100}),
             rt::plate(300, 300, 700, 700, kBlue)},
            {{200, 200, {0, 0, 0}}, {500, 500, {0, 0, 255}}}}});
}

}  // namespace

namespace {

// An image made at four pixels a unit, drawn at a third of its pixels (a small window's share of a
// denser image): drawn from its smaller copies every pixel is the mean of what it covers, where the
// image itself, sampled at three pixels for one, would show its finest stripes as hard bars. An image
// of one pixel a unit keeps being drawn from itself.
using DenseImageTest = rt::GlFixture;

TEST_F(DenseImageTest, ADenserImageShownSmallIsDrawnFromItsSmallerCopy) {
    // Stripes one pixel wide, black and white: their mean is mid grey.
    std::vector<uint8_t> stripes;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            const uint8_t v = x % 2 ? 255 : 0;
            stripes.insert(stripes.end(), {v, v, v, 255});
        }
    const std::string dense = addImage("dense.png", 48, 48, stripes);
    const std::string plain = addImage("plain.png", 48, 48, stripes);
    testpng::addPhys(eng::Files::assetPath(dense), 4 * testpng::kPerMetreAtOne);
    // 48 pixels over 16 design units: three pixels of the image to one of the screen.
    for (const auto& [image, greyed] : {std::pair{dense, true}, std::pair{plain, false}}) {
        SCOPED_TRACE(image);
        eng::DrawItem item = rt::image(image, {16, 16}, {1, 0, 0, 1, 100, 100});
        const rt::Frame f = render({item});
        int bars = 0;
        for (int x = 101; x < 115; ++x) {
            const int v = f.at(x, 108).r;
            if (v < 60 || v > 195) ++bars;
        }
        if (greyed)
            EXPECT_EQ(bars, 0) << "the stripes alias into bars";
        else
            EXPECT_GT(bars, 5) << "an image of one pixel a unit is drawn from itself";
    }
}

}  // namespace
