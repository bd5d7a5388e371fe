// The element marks as a player sees them, read from the driver's screenshots of a battle board that
// holds all six colours: with the switch off nothing of the board changes (and a store from before the
// switch existed launches with it off); with it on each die shows its element's mark large at the
// centre of its face, the same for the same element and different for different ones, and nothing
// beyond the die's face and the strip's dots changes. The same holds after a standard
// colour-vision-deficiency simulation (Machado, Oliveira and Fernandes 2009, full severity) of the
// screenshot, in which the red and green rims become nearly the same colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/DiceTower.h"
#include "engine/Engine.h"
#include "engine/render/PngCodec.h"
#include "game/UpgradeDoc.h"
#include "model/DiceData.h"
#include "model/GameData.h"
#include "model/GameRecordData.h"
#include "model/ProgressData.h"
#include "model/TransUtils.h"
#include "store/RawDb.h"
#include "store/UserData.h"
#include "support/DriverRun.h"
#include "support/FreshGame.h"
#include "support/JsonReader.h"

namespace {

struct Planted {
    int cell, colour, pips;
};
// Every colour; the crowded faces of five and six pips; two dice of the same colour to compare; the
// logo die, whose mark lies on its petals.
const Planted kBoard[] = {{6, 0, 6},  {7, 1, 2},  {8, 2, 1},  {11, 3, 4}, {12, 4, 5},
                          {13, 5, 6}, {16, 0, 3}, {17, 3, 7}, {18, 2, 6}};

constexpr int kShotHeight = 2208;
// Half the side of the square searched for a mark: on a die the mark's ink is about 62 units across and
// the pips drawn around it begin 38 units from its centre; on the strip's dots it is half as large.
constexpr int kBox = 34;
constexpr int kStripBox = 18;
constexpr int kFaceInside = 61;  // the rim's inner edge from the die's centre
// Two marks of one element differ by no more than their place on the pixel grid; the two most alike
// elements differ by a third.
constexpr double kSameShape = 0.05;
constexpr double kOtherShape = 0.25;
constexpr double kScreenshotAt = 3.0;  // the splash has gone and the dice have grown in

using Matrix = std::array<std::array<double, 3>, 3>;
const Matrix kNone = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
const Matrix kProtanopia = {
    {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
const Matrix kDeuteranopia = {
    {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};

struct Rgb {
    double r, g, b;
};

double toLinear(double c) {
    c /= 255;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double toSrgb(double v) {
    v = std::min(1.0, std::max(0.0, v));
    return 255 * (v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055);
}

// A screenshot and the eye that looks at it.
struct Shot {
    std::shared_ptr<eng::ImageData> image;
    Matrix eye = kNone;

    // The colour at design point (x, y), origin bottom-left, as the eye sees it.
    Rgb at(int x, int y) const {
        const size_t i = (static_cast<size_t>(kShotHeight - 1 - y) * image->width + x) * 4;
        const double lin[3] = {toLinear(image->rgba[i]), toLinear(image->rgba[i + 1]),
                               toLinear(image->rgba[i + 2])};
        double out[3];
        for (int c = 0; c < 3; ++c)
            out[c] = toSrgb(eye[c][0] * lin[0] + eye[c][1] * lin[1] + eye[c][2] * lin[2]);
        return {out[0], out[1], out[2]};
    }
    // Dark and without hue: the marks' ink, never a pip, a rim or a face.
    bool isInk(int x, int y) const {
        const Rgb p = at(x, y);
        const double hi = std::max({p.r, p.g, p.b}), lo = std::min({p.r, p.g, p.b});
        return hi < 110 && hi - lo < 20;
    }
    // The ink in the square of side 2 half around (cx, cy), row by row.
    std::vector<bool> inkAround(int cx, int cy, int half = kBox) const {
        std::vector<bool> mask;
        for (int y = cy - half; y < cy + half; ++y)
            for (int x = cx - half; x < cx + half; ++x) mask.push_back(isInk(x, y));
        return mask;
    }
};

int count(const std::vector<bool>& mask) {
    return static_cast<int>(std::count(mask.begin(), mask.end(), true));
}

// The share of the two marks' ink that only one of them has: 0 for the same shape, 1 for no overlap.
double apart(const std::vector<bool>& a, const std::vector<bool>& b) {
    int either = 0, one = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        either += a[i] || b[i];
        one += a[i] != b[i];
    }
    return either == 0 ? 0 : static_cast<double>(one) / either;
}

double distance(Rgb a, Rgb b) { return std::hypot(a.r - b.r, a.g - b.g, a.b - b.b); }

// Where the mark of the die on `cell` sits, in whole design units.
std::pair<int, int> markCentre(int cell) {
    const eng::Vec2 c = TransUtils::diceIndexToWorldPos(cell);
    return {static_cast<int>(c.x), static_cast<int>(c.y)};
}

// The pip-strip dot of colour c: the strip stands at the banner's middle, its dots 15 above it.
std::pair<int, int> stripDot(int c) {
    return {static_cast<int>(std::lround(UpgradeDoc::columnX(c))), 2208 - 100 + 15};
}

class ElementMarkShotTest : public testing::Test {
protected:
    // A battle saved between waves with the planted board, the marks switch stored as `mark`
    // (-1: a store from before the switch: no row, version 4).
    void plant(const std::string& data, int mark) {
        ASSERT_TRUE(eng::Files::setWritableDir(dir.file(data) + "/"));
        UserData* store = returningPlayerStore();
        // The white theme, whatever the store drew.
        store->setSystemDataTable(UserData::kHidden, 0);
        GameRecordData record;
        for (const Planted& p : kBoard) record.inputDiceData(p.cell, new DiceData(true, p.colour, p.pips));
        record.inputProgressData(new ProgressData(3, 5000, 8));
        store->setGameRecrodData(UserData::kRecordSlot, &record);
        if (mark >= 0) {
            store->setSystemDataTable(UserData::kElementMark, mark);
        } else {
            RawDb raw(dir.file(data) + "/UserData.sqlite");
            raw.exec("delete from JINGUENMAN where ID = 12; update JINGUENMAN set DATA = 4 where ID = 6;");
        }
    }

    // Runs the planted battle with `script` and takes the screenshot at the end.
    Shot shoot(const std::string& data, const std::string& script = "") {
        dir.write(data + ".txt", script);
        const RunResult r = runTalvex({"--headless", "--data", dir.file(data), "--seed", "5", "--seconds",
                                       fmt(kScreenshotAt), "--script", dir.file(data + ".txt"), "--dump",
                                       dir.file(data + ".json"), "--screenshot", dir.file(data + ".png")},
                                      dir.path());
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.status, 0) << r.err;
        Shot shot{eng::decodePng(dir.file(data + ".png"))};
        EXPECT_TRUE(shot.image && shot.image->width == 1242 && shot.image->height == kShotHeight) << data;
        return shot;
    }

    // The element-mark switch's text reads "On"; its bar stands at height y.
    static bool readsOn(const Json& dump, double y) {
        for (const Json& l : dump["labels"].items)
            if (l["text"].string == "On" && std::abs(l["y"].number - y) < 1) return true;
        return false;
    }

    static void expectIdentical(const Shot& a, const Shot& b, const char* what) {
        ASSERT_TRUE(a.image && b.image);
        EXPECT_TRUE(a.image->rgba == b.image->rgba) << what;
    }

    // Every mark on the board: where it is, that the same element gives the same shape and different
    // elements different ones, as `shot` shows them.
    static void expectMarks(const Shot& shot, const char* eye) {
        SCOPED_TRACE(eye);
        std::map<int, std::vector<bool>> byColour;
        for (const Planted& p : kBoard) {
            SCOPED_TRACE("cell " + std::to_string(p.cell));
            const auto [cx, cy] = markCentre(p.cell);
            const std::vector<bool> ink = shot.inkAround(cx, cy);
            ASSERT_GE(count(ink), 400) << "no mark at the centre of the face";
            // The ink's bounding box is centred on the face.
            int x0 = 2 * kBox, x1 = -1, y0 = 2 * kBox, y1 = -1;
            for (int i = 0; i < static_cast<int>(ink.size()); ++i) {
                if (!ink[static_cast<size_t>(i)]) continue;
                x0 = std::min(x0, i % (2 * kBox));
                x1 = std::max(x1, i % (2 * kBox));
                y0 = std::min(y0, i / (2 * kBox));
                y1 = std::max(y1, i / (2 * kBox));
            }
            EXPECT_LT(std::hypot((x0 + x1) / 2.0 - kBox + 0.5, (y0 + y1) / 2.0 - kBox + 0.5), 3.0)
                << "the mark is off its place";
            EXPECT_GE(std::max(x1 - x0, y1 - y0) + 1, 58) << "the mark is smaller than 3 mm";
            auto [seen, fresh] = byColour.emplace(p.colour, ink);
            if (!fresh) {
                EXPECT_LT(apart(seen->second, ink), kSameShape) << "two dice of one element differ";
            }
        }
        ASSERT_EQ(byColour.size(), 6u);
        for (const auto& [a, inkA] : byColour)
            for (const auto& [b, inkB] : byColour)
                if (a < b) {
                    EXPECT_GT(apart(inkA, inkB), kOtherShape)
                        << "the marks of " << a << " and " << b << " look alike";
                }

        std::vector<std::vector<bool>> strip;
        for (int c = 0; c < 6; ++c) {
            const auto [x, y] = stripDot(c);
            strip.push_back(shot.inkAround(x, y, kStripBox));
            EXPECT_GE(count(strip.back()), 100) << "no mark on the strip's dot " << c;
        }
        for (size_t a = 0; a < strip.size(); ++a)
            for (size_t b = a + 1; b < strip.size(); ++b)
                EXPECT_GT(apart(strip[a], strip[b]), kOtherShape)
                    << "the strip's marks " << a << " and " << b << " look alike";
    }

    TempDir dir;
};

TEST_F(ElementMarkShotTest, SwitchedOffTheBoardIsAsBeforeAndAnOlderStoreStartsOff) {
    plant("off", 0);
    plant("old", -1);
    const Shot off = shoot("off");
    const Shot old = shoot("old");
    expectIdentical(off, old, "a store without the switch's row shows the board as with the switch off");
    for (const Planted& p : kBoard) {
        const auto [cx, cy] = markCentre(p.cell);
        EXPECT_EQ(count(off.inkAround(cx, cy)), 0) << "a mark on cell " << p.cell << " with the switch off";
    }
    for (int c = 0; c < 6; ++c) {
        const auto [x, y] = stripDot(c);
        EXPECT_EQ(count(off.inkAround(x, y, kStripBox)), 0)
            << "a mark on the strip's dot " << c << " with the switch off";
    }
    StoreFile store(dir.file("old/UserData.sqlite"));
    EXPECT_EQ(store.number("select DATA from JINGUENMAN where NAME = 'ELEMENTMARK'"), 0);
    EXPECT_EQ(store.number("select DATA from JINGUENMAN where NAME = 'DATAVDSADQW'"), 5);
}

// The board with the switch off, pixel for pixel as it was drawn before the marks were redrawn.
TEST_F(ElementMarkShotTest, SwitchedOffTheBoardIsTheReferenceByteForByte) {
    plant("off", 0);
    const Shot off = shoot("off");
    const Shot reference{
        eng::decodePng(std::string(TALVEX_SOURCE_DIR) + "/tests/battle/ElementMarksOff.reference.png")};
    expectIdentical(off, reference, "the board with the switch off");
}

TEST_F(ElementMarkShotTest, SwitchedOnEachDieShowsItsElementAndNothingElseChanges) {
    plant("off", 0);
    plant("on", 1);
    const Shot off = shoot("off");
    const Shot on = shoot("on");
    ASSERT_TRUE(off.image && on.image);

    expectMarks(on, "full colour vision");
    expectMarks({on.image, kProtanopia}, "protanopia");
    expectMarks({on.image, kDeuteranopia}, "deuteranopia");

    // Rims and everything around the dice are untouched: every pixel that changed lies inside a rim
    // (the mark and the pips drawn around it) or on a strip dot.
    struct Area {
        std::pair<int, int> centre;
        int half;
    };
    std::vector<Area> marks;
    for (const Planted& p : kBoard) marks.push_back({markCentre(p.cell), kFaceInside});
    for (int c = 0; c < 6; ++c) marks.push_back({stripDot(c), kStripBox + 6});
    int changed = 0, astray = 0;
    for (int y = 0; y < kShotHeight; ++y) {
        for (int x = 0; x < 1242; ++x) {
            const size_t i = (static_cast<size_t>(kShotHeight - 1 - y) * 1242 + x) * 4;
            if (std::equal(&on.image->rgba[i], &on.image->rgba[i] + 4, &off.image->rgba[i])) continue;
            ++changed;
            const bool nearMark = std::any_of(marks.begin(), marks.end(), [&](const Area& m) {
                return std::abs(x - m.centre.first) <= m.half && std::abs(y - m.centre.second) <= m.half;
            });
            if (!nearMark) ++astray;
        }
    }
    EXPECT_GT(changed, 0);
    EXPECT_EQ(astray, 0) << "the marks changed the picture away from where they stand";
}

TEST_F(ElementMarkShotTest, TheSimulatedEyesSeeRedAndGreenRimsNearlyAlike) {
    plant("on", 1);
    const Shot on = shoot("on");
    ASSERT_TRUE(on.image);
    // The left rim of the red die on cell 6 and of the green one on cell 11.
    const auto rim = [](int cell) {
        const eng::Vec2 c = TransUtils::diceIndexToWorldPos(cell);
        return std::pair<int, int>{static_cast<int>(c.x) - 67, static_cast<int>(c.y)};
    };
    const auto [rx, ry] = rim(6);
    const auto [gx, gy] = rim(11);
    const double seen = distance(on.at(rx, ry), on.at(gx, gy));
    ASSERT_GT(seen, 150) << "the rims are not red and green";
    for (const auto& [name, eye] :
         {std::pair{"protanopia", kProtanopia}, std::pair{"deuteranopia", kDeuteranopia}}) {
        const Shot simulated{on.image, eye};
        EXPECT_LT(distance(simulated.at(rx, ry), simulated.at(gx, gy)), seen / 3) << name;
    }
}

// The switch pressed in the options is stored: the next launch shows the marks and the switch on.
TEST_F(ElementMarkShotTest, TheSwitchSurvivesARelaunch) {
    plant("relaunch", 0);
    // The options, the switch under Give Up, back to the battle.
    dir.write("press.txt", "2.5 tap 90 1903\n3.3 tap 936 654\n3.6 dump press.json\n");
    const RunResult r = runTalvex({"--headless", "--data", dir.file("relaunch"), "--seed", "5", "--seconds",
                                   "3.7", "--script", dir.file("press.txt")},
                                  dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    const Json pressed = parseOrFail(dir.read("press.json"));
    EXPECT_TRUE(readsOn(pressed, 654)) << "the switch does not read On after the press";
    EXPECT_EQ(StoreFile(dir.file("relaunch/UserData.sqlite"))
                  .number("select DATA from JINGUENMAN where NAME = 'ELEMENTMARK'"),
              1);

    const Shot again = shoot("relaunch");
    expectMarks(again, "after a relaunch");
    // The options panel lies one screen below the battle.
    EXPECT_TRUE(readsOn(parseOrFail(dir.read("relaunch.json")), 654 - 2208))
        << "the options' switch does not read On after a relaunch";
}

}  // namespace
