// The application icons: every size a desktop or a browser asks for, a launcher icon that is shaped
// (transparent corners) and a maskable one that fills its square and keeps the die in the safe circle.
#include <cmath>

#include "AssetReading.h"

namespace {

using namespace assettest;

const std::string kHicolor = "icons/hicolor/";
const std::string kName = "/apps/org.talvex.Talvex.png";

struct IconCase {
    std::string path;
    int size;
};

std::vector<IconCase> allIcons() {
    std::vector<IconCase> out;
    for (int s : {48, 64, 128, 256, 512})
        out.push_back({kHicolor + std::to_string(s) + "x" + std::to_string(s) + kName, s});
    out.push_back({"icons/web/icon-192.png", 192});
    out.push_back({"icons/web/icon-512.png", 512});
    out.push_back({"icons/web/icon-maskable-512.png", 512});
    return out;
}

int lightness(const std::uint8_t* p) { return (p[0] + p[1] + p[2]) / 3; }

TEST(AppIcon, EverySizeIsASquarePngOfThatSize) {
    for (const IconCase& c : allIcons()) {
        const std::optional<Image> img = loadPng(c.path);
        ASSERT_TRUE(img.has_value()) << c.path;
        EXPECT_EQ(img->size, (Size{c.size, c.size})) << c.path;
    }
}

// The die reads at the smallest size: a white face around a dark centre pip, on a dark plate, with
// the corners of the square left clear.
TEST(AppIcon, TheDieReadsAtEverySize) {
    for (const IconCase& c : allIcons()) {
        if (c.path.find("maskable") != std::string::npos) continue;
        const std::optional<Image> img = loadPng(c.path);
        ASSERT_TRUE(img.has_value()) << c.path;
        const int s = c.size, mid = s / 2;
        EXPECT_EQ(img->at(0, 0)[3], 0) << c.path << ": corner";
        EXPECT_EQ(img->at(s - 1, s - 1)[3], 0) << c.path << ": corner";
        EXPECT_LT(lightness(img->at(mid, mid)), 90) << c.path << ": centre pip";
        EXPECT_GT(lightness(img->at(mid, s * 36 / 100)), 240) << c.path << ": face between pips";
        EXPECT_LT(lightness(img->at(mid, s * 12 / 100)), 90) << c.path << ": plate above the die";
        EXPECT_EQ(img->at(mid, s * 12 / 100)[3], 255) << c.path;
    }
}

// Launchers cut the maskable icon to any shape that contains the central circle of 80 % of the side:
// the square is opaque to its corners, and everything but the plate colour lies inside that circle.
TEST(AppIcon, TheMaskableIconKeepsTheDieInTheSafeCircle) {
    const std::optional<Image> img = loadPng("icons/web/icon-maskable-512.png");
    ASSERT_TRUE(img.has_value());
    const int s = img->size.w;
    const std::uint8_t* plate = img->at(0, 0);
    int outside = 0, motif = 0;
    for (int y = 0; y < s; ++y) {
        for (int x = 0; x < s; ++x) {
            const std::uint8_t* p = img->at(x, y);
            ASSERT_EQ(p[3], 255) << x << "," << y;
            const bool isPlate =
                std::abs(p[0] - plate[0]) + std::abs(p[1] - plate[1]) + std::abs(p[2] - plate[2]) < 6;
            if (isPlate) continue;
            ++motif;
            const double dx = x + 0.5 - s / 2.0, dy = y + 0.5 - s / 2.0;
            if (std::sqrt(dx * dx + dy * dy) > 0.4 * s) ++outside;
        }
    }
    EXPECT_GT(motif, s * s / 5) << "the die fills a good part of the safe circle";
    EXPECT_EQ(outside, 0);
}

}  // namespace
