// Every file the game names is generated, and images have the sizes the game's layout needs.
#include "AssetReading.h"

namespace {

using namespace assettest;

TEST(AssetFiles, EveryNamedFileExistsAndIsNotEmpty) {
    std::vector<std::string> all = allTextures();
    all.insert(all.end(), kSounds.begin(), kSounds.end());
    all.push_back("fonts/roboto.ttf");
    for (const std::string& rel : all) {
        const fs::path file = assetDir() / rel;
        ASSERT_TRUE(fs::is_regular_file(file)) << rel;
        EXPECT_GT(fs::file_size(file), 0u) << rel;
    }
}

TEST(AssetFiles, FontIsTrueType) {
    std::ifstream in(assetDir() / "fonts/roboto.ttf", std::ios::binary);
    unsigned char tag[4] = {};
    ASSERT_TRUE(in.read(reinterpret_cast<char*>(tag), 4));
    EXPECT_EQ(std::vector<unsigned char>(tag, tag + 4), (std::vector<unsigned char>{0, 1, 0, 0}));
}

TEST(TextureSizes, EveryTextureIsAPngThatDecodes) {
    for (const std::string& rel : allTextures()) {
        const std::optional<Size> header = pngSize(rel);
        ASSERT_TRUE(header.has_value()) << rel;
        const std::optional<Image> img = loadPng(rel);
        ASSERT_TRUE(img.has_value()) << rel;
        EXPECT_EQ(img->size, *header) << rel;
    }
}

// Sizes the game's layout depends on: stretched rectangles, cells, the board, the banner area.
TEST(TextureSizes, FixedByTheLayout) {
    struct Case {
        const char* path;
        Size size;
    };
    const Case cases[] = {
        {"texture/share/pixel.png", {4, 4}},     {"texture/dice/body.png", {150, 150}},
        {"texture/dice/edge.png", {150, 150}},   {"texture/ui/dice_s.png", {150, 150}},
        {"texture/icon/talvex.png", {150, 150}}, {"texture/board/board.png", {800, 800}},
        {"texture/bg/banner.png", {1242, 200}},  {"texture/effect/fire/effect.png", {200, 200}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sizeOf(c.path), c.size) << c.path;
    }
}

TEST(TextureSizes, MenuDockButtonsAre190Wide) {
    for (const char* name : {"facebookbtn", "sharebtn", "rankbtn", "upjuckbtn"}) {
        for (const char* suffix : {".png", "_s.png"}) {
            const std::string rel = std::string("texture/menu/") + name + suffix;
            EXPECT_EQ(sizeOf(rel).w, 190) << rel;
        }
    }
}

// Images that replace each other in one place, or cover one another, must match.
TEST(TextureSizes, ImagesSharingASpotMatch) {
    struct Pair {
        const char* a;
        const char* b;
    };
    const Pair pairs[] = {
        {"texture/ui/playbtn.png", "texture/ui/pausebtn.png"},
        {"texture/ui/playbtn.png", "texture/ui/upbtn.png"},
        {"texture/ui/playbtn.png", "texture/ui/homebtn.png"},
        {"texture/ui/spawnbtn.png", "texture/ui/spawnbtn_un.png"},
        {"texture/ui/miniplaybtn.png", "texture/ui/fastbtn.png"},
        {"texture/dice/body.png", "texture/dice/edge.png"},
    };
    for (const Pair& p : pairs) {
        EXPECT_EQ(sizeOf(p.a), sizeOf(p.b)) << p.a << " vs " << p.b;
    }
    for (const auto& family : {numbered("texture/balloon/", 0, 5), numbered("texture/effect/ice/", 1, 3),
                               numbered("texture/effect/paint/", 1, 8), numbered("texture/icon/", 0, 6),
                               numbered("texture/dice/mark/", 0, 5)}) {
        for (const std::string& rel : family) {
            EXPECT_EQ(sizeOf(rel), sizeOf(family.front())) << rel;
        }
    }
}

TEST(TextureSizes, PlacementsFitTheScreen) {
    // The yes button, 80 by 40, is shown at four times its size, as large as the no button: it is drawn
    // at that size, four pixels a design unit, and says so.
    for (const char* yesImage : {"texture/share/yesbtn.png", "texture/share/yesbtn_s.png"}) {
        SCOPED_TRACE(yesImage);
        const Size yes = sizeOf(yesImage);
        EXPECT_EQ(yes, sizeOf("texture/share/nobtn.png"));
        EXPECT_EQ(pngDensity(yesImage), 4);
        EXPECT_EQ((Size{yes.w / 4, yes.h / 4}), (Size{80, 40}));
        // The two answers stand 400 apart around the centre.
        EXPECT_LT(yes.w, 400);
    }
    EXPECT_EQ(pngDensity("texture/share/nobtn.png"), 1);
    // The how-to page stands on y 60 and must end below the close button hanging from y 2008.
    const Size howto = sizeOf("texture/howto/howto.png");
    EXPECT_LE(howto.w, 1242);
    EXPECT_LE(60 + howto.h, 2008 - sizeOf("texture/howto/xbtn.png").h);
    // The board writes the element word with its top-right corner at (128, 330) from the tip.
    const Size balloon = sizeOf("texture/balloon/0.png");
    EXPECT_GE(balloon.w / 2, 128);
    EXPECT_GE(balloon.h, 330);
    // The upgrade panel's dock, shown at 90 % height from y 25, holds the buttons and the cost strip.
    const Size doc = sizeOf("texture/bg/doc.png");
    EXPECT_GE(doc.w, 1060);
    EXPECT_GE(25 + doc.h * 0.9, 257.5);
    // The extra-chance buttons stand 360 apart on a 300-high band.
    const Size oneMore = sizeOf("texture/ui/onemorebtn.png");
    EXPECT_LT(oneMore.w, 360);
    EXPECT_LT(oneMore.h, 300);
}

}  // namespace
