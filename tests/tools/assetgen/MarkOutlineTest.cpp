// The element marks tell the elements apart by their outline alone, for players who see the dice's
// colours alike: each mark's ink, binarised and stretched to its own bounding box, overlaps every
// other mark's by less than 0.6 (intersection over union). A die shows the mark at its image's size,
// 3 mm on a 6-inch phone or more.
#include <array>
#include <cstdio>

#include "AssetReading.h"

namespace {

using namespace assettest;

constexpr int kMarks = 6;
constexpr int kGrid = 96;           // the bounding box resampled to this many cells a side
constexpr double kMostAlike = 0.6;  // overlap allowed between two marks' outlines
constexpr int kLeastExtent = 58;    // design units across, where a die shows the mark at scale 1
const char* const kNames[kMarks] = {"flame", "bolt", "snowflake", "drop", "skull", "chevrons"};

bool isInk(const std::uint8_t* p) { return p[3] >= 128 && std::max({p[0], p[1], p[2]}) < 128; }

struct Outline {
    int width = 0, height = 0;  // of the ink's bounding box, in pixels
    std::vector<bool> cells;    // kGrid by kGrid, row by row
};

// The ink of `img`, cut to its bounding box and resampled at each cell's centre.
Outline outlineOf(const Image& img) {
    int x0 = img.size.w, y0 = img.size.h, x1 = -1, y1 = -1;
    for (int y = 0; y < img.size.h; ++y)
        for (int x = 0; x < img.size.w; ++x)
            if (isInk(img.at(x, y))) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    Outline o;
    if (x1 < 0) return o;
    o.width = x1 - x0 + 1;
    o.height = y1 - y0 + 1;
    for (int gy = 0; gy < kGrid; ++gy)
        for (int gx = 0; gx < kGrid; ++gx) {
            const int x = x0 + static_cast<int>((gx + 0.5) * o.width / kGrid);
            const int y = y0 + static_cast<int>((gy + 0.5) * o.height / kGrid);
            o.cells.push_back(isInk(img.at(x, y)));
        }
    return o;
}

double overlap(const Outline& a, const Outline& b) {
    int both = 0, either = 0;
    for (size_t i = 0; i < a.cells.size(); ++i) {
        both += a.cells[i] && b.cells[i];
        either += a.cells[i] || b.cells[i];
    }
    return either == 0 ? 1 : static_cast<double>(both) / either;
}

std::array<Outline, kMarks> allOutlines() {
    std::array<Outline, kMarks> out;
    for (int c = 0; c < kMarks; ++c) {
        const std::optional<Image> img = loadPng("texture/dice/mark/" + std::to_string(c) + ".png");
        if (img) out[static_cast<size_t>(c)] = outlineOf(*img);
    }
    return out;
}

TEST(MarkOutline, EveryPairOfMarksDiffersInOutline) {
    const std::array<Outline, kMarks> outlines = allOutlines();
    for (int a = 0; a < kMarks; ++a) {
        ASSERT_FALSE(outlines[static_cast<size_t>(a)].cells.empty()) << kNames[a] << " has no ink";
        for (int b = a + 1; b < kMarks; ++b) {
            const double iou = overlap(outlines[static_cast<size_t>(a)], outlines[static_cast<size_t>(b)]);
            std::printf("%-9s %-9s %.3f\n", kNames[a], kNames[b], iou);
            EXPECT_LT(iou, kMostAlike) << kNames[a] << " and " << kNames[b] << " share their outline";
        }
    }
}

TEST(MarkOutline, EachMarkIsAtLeastThreeMillimetresAcross) {
    const std::array<Outline, kMarks> outlines = allOutlines();
    for (int c = 0; c < kMarks; ++c) {
        const Outline& o = outlines[static_cast<size_t>(c)];
        std::printf("%-9s %d by %d\n", kNames[c], o.width, o.height);
        EXPECT_GE(std::max(o.width, o.height), kLeastExtent) << kNames[c];
    }
}

// The check itself: two outlines of one shape overlap whole, and a shape against itself moved
// half its width overlaps by a third at most.
TEST(MarkOutline, TheOverlapOfAShapeWithItselfIsWholeAndWithItsShiftLess) {
    const std::optional<Image> img = loadPng("texture/dice/mark/3.png");
    ASSERT_TRUE(img.has_value());
    const Outline o = outlineOf(*img);
    EXPECT_DOUBLE_EQ(overlap(o, o), 1.0);
    Outline shifted = o;
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x)
            shifted.cells[static_cast<size_t>(y * kGrid + x)] =
                x >= kGrid / 2 && o.cells[static_cast<size_t>(y * kGrid + x - kGrid / 2)];
    EXPECT_LT(overlap(o, shifted), 0.34);
}

}  // namespace
