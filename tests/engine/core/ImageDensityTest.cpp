// An image made for being drawn enlarged says how many pixels it has a design unit (its pHYs chunk, in
// multiples of 72 dpi): a sprite and a button take its pixel size divided by that as their content
// size, so a denser image changes nothing of where things stand, how large they are or where they
// can be touched, and the whole of its pixels is drawn into that size.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "support/PngDensity.h"

namespace {

using testpng::addPhys;
constexpr uint32_t kAtOne = testpng::kPerMetreAtOne;

struct DensityCase {
    const char* name;
    int perMetre;  // no chunk when negative
    unsigned char unit;
    float density;
};

const DensityCase kCases[] = {
    {"no chunk", -1, 1, 1},
    {"72 dpi", kAtOne, 1, 1},
    {"144 dpi", 2 * kAtOne, 1, 2},
    {"288 dpi", 4 * kAtOne, 1, 4},
    {"300 dpi, no whole multiple", 11811, 1, 1},
    {"an aspect ratio only", 4 * kAtOne, 0, 1},
};

class ImageDensityTest : public EngineFixture {};

TEST_F(ImageDensityTest, ContentSizeIsThePixelSizeOverTheDensity) {
    for (const DensityCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string rel = std::string("img/dense-") + std::to_string(&c - kCases) + ".png";
        writeImage(rel, 320, 160, [](int x, int) -> Px {
            return x < 160 ? Px{255, 0, 0, 255} : Px{0, 0, 255, 255};
        });
        if (c.perMetre >= 0) addPhys(dir + rel, static_cast<uint32_t>(c.perMetre), c.unit);
        EXPECT_EQ(eng::Images::size(rel), (eng::Size{320, 160}));
        EXPECT_EQ(eng::Images::density(eng::AssetIds::intern(rel)), c.density);
        auto* s = eng::create<eng::Sprite>(rel);
        EXPECT_EQ(s->contentSize(), (eng::Size{320 / c.density, 160 / c.density}));
        // Every pixel is drawn, into the content size.
        scene->addChild(s);
        frames(kFrame);
        ASSERT_EQ(drawn().items().size(), 1u);
        EXPECT_EQ(drawn().items()[0].source.size, (eng::Size{320, 160}));
        EXPECT_EQ(drawn().items()[0].size, s->contentSize());
        s->removeFromParent();
    }
}

// An 80 by 40 button shown at four times that, from an image of 320 by 160 at four pixels a unit:
// where it stands, how large it is and where it takes a touch are those of an 80 by 40 image.
TEST_F(ImageDensityTest, ADenserButtonKeepsItsSizeAndTouchArea) {
    writeImage("img/yes.png", 320, 160, [](int, int) -> Px { return {0, 200, 0, 255}; });
    writeImage("img/yes_s.png", 320, 160, [](int, int) -> Px { return {0, 100, 0, 255}; });
    addPhys(dir + "img/yes.png", 4 * kAtOne);
    addPhys(dir + "img/yes_s.png", 4 * kAtOne);
    int clicks = 0;
    auto* menu = eng::create<eng::ButtonMenu>();
    scene->addChild(menu);
    auto* b =
        eng::create<eng::ImageButton>("img/yes.png", "img/yes_s.png", [&](eng::ImageButton*) { ++clicks; });
    b->setPosition(600, 1000);
    b->setScale(4);
    menu->addChild(b);
    EXPECT_EQ(b->contentSize(), (eng::Size{80, 40}));
    const eng::Rect box = b->boundsInWorld();
    EXPECT_EQ(box.size, (eng::Size{320, 160}));
    EXPECT_EQ(box.origin, (eng::Vec2{440, 920}));
    auto& input = eng::Director::get().input();
    for (const eng::Vec2 p : {eng::Vec2{445, 925}, eng::Vec2{755, 1075}}) {
        input.touchDown(1, p);
        EXPECT_EQ(b->contentSize(), (eng::Size{80, 40})) << "pressed";
        input.touchUp(1, p);
    }
    EXPECT_EQ(clicks, 2);
    for (const eng::Vec2 p : {eng::Vec2{435, 1000}, eng::Vec2{600, 1085}}) {
        input.touchDown(1, p);
        input.touchUp(1, p);
    }
    EXPECT_EQ(clicks, 2) << "outside the 320 by 160 it shows";
}

}  // namespace
