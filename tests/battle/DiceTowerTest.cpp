// The die's attack clock, its pips, the logo die and the pip totals it keeps in the game state.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "battle/BaseMissile.h"
#include "battle/BoardFixture.h"
#include "battle/DiceDot.h"
#include "battle/DiceTower.h"
#include "support/CaseName.h"

namespace {

// Common ground for the die tests: each test drives a die by hand, with update() for its clock and
// attackEnemy() for its shots, and calls frames() only when the rest of the scene has to move on
// too.
class DiceTowerTest : public BoardFixture {
protected:
    // Every die goes on the same cell, 12, so a test that adds several stacks them. The die is
    // built before it is placed, so switches and levels a test wants it born with must be set
    // before this call.
    DiceTower* addDie(int colour, int pips) {
        auto* die = eng::create<DiceTower>(colour, pips);
        die->setPosition(TransUtils::diceIndexToWorldPos(12));
        scene->addChild(die);
        return die;
    }

    // Fires while the die is ready; the number of shots.
    int fireAll(DiceTower* die) {
        int shots = 0;
        // No time passes here, so only shots already due are counted. The cap of 100 ends the loop
        // for a die that never stops being ready; a result of 100 means the die did not run dry.
        while (die->getIsCanAttack() && shots < 100) {
            die->attackEnemy(&enemies);
            ++shots;
        }
        return shots;
    }
};

struct IntervalCase {
    int colour;
    int pips;
    int64_t speedLevel;
    // Expected seconds between two shots of the whole die, after the division by its pips.
    float interval;
    // Pips the die should really have, which differs from the requested number when that is out of
    // range: 9 becomes 7, -4 becomes 1.
    int shownPips;
};

// GoogleTest finds this overload through the namespace of its argument, so it has to stay in the
// same namespace as the struct.
void PrintTo(const IntervalCase& c, std::ostream* os) {
    *os << "colour " << c.colour << ", " << c.pips << " pips, speed level " << c.speedLevel;
}

class DiceIntervalTest : public DiceTowerTest, public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(DiceIntervalTest, IntervalIsTheColourBaseOverThePips) {
    const IntervalCase& c = GetParam();
    setLevel(TransUtils::kColorSpeed, c.speedLevel);
    DiceTower* die = addDie(c.colour, c.pips);
    // A step of zero seconds makes the die work out its interval without moving its clock.
    die->update(0);
    EXPECT_EQ(die->getDiceDotNum(), c.shownPips);
    EXPECT_EQ(die->getDiceDots().size(), static_cast<size_t>(c.shownPips));
    EXPECT_FLOAT_EQ(die->getAttackDelay(), c.interval);
}

// The speed rows agree with a base of 1 / (2 + (level - 1) / 5) in whole-number division: levels 1
// to 5 give 1/2, level 6 gives 1/3 and level 11 gives 1/4, which two pips halve to 1/8.
INSTANTIATE_TEST_SUITE_P(Dice, DiceIntervalTest,
                         ::testing::Values(IntervalCase{0, 1, 1, 1.0f, 1}, IntervalCase{0, 6, 1, 1.0f / 6, 6},
                                           IntervalCase{3, 6, 1, 2.0f / 6, 6}, IntervalCase{3, 1, 1, 2.0f, 1},
                                           IntervalCase{5, 1, 1, 0.5f, 1}, IntervalCase{5, 1, 6, 1.0f / 3, 1},
                                           IntervalCase{5, 2, 11, 1.0f / 8, 2},
                                           // more than seven pips: a seven-pip die
                                           IntervalCase{1, 9, 1, 1.0f / 7, 7},
                                           // a damaged save: no pips, or fewer than none
                                           IntervalCase{0, 0, 1, 1.0f, 1}, IntervalCase{2, -4, 1, 1.0f, 1},
                                           // a colour outside the six: interval 1.0
                                           IntervalCase{17, 2, 1, 0.5f, 2}, IntervalCase{-1, 1, 1, 1.0f, 1}),
                         CaseName());

TEST_F(DiceTowerTest, SpeedColourIntervalFollowsItsUpgradeAtOnce) {
    setLevel(TransUtils::kColorSpeed, 5);
    DiceTower* die = addDie(TransUtils::kColorSpeed, 1);
    die->update(0);
    EXPECT_FLOAT_EQ(die->getAttackDelay(), 0.5f);
    // The die is already standing when the level rises, so the interval must be read anew on
    // update() and not kept from its creation. Level 6 is the first step at which it shortens.
    setLevel(TransUtils::kColorSpeed, 6);
    die->update(0);
    EXPECT_FLOAT_EQ(die->getAttackDelay(), 1.0f / 3);
}

TEST_F(DiceTowerTest, OneFrameOfTwoSecondsFiresFourTimesAndEmptiesTheTimer) {
    addEnemy({600, 1800});
    DiceTower* die = addDie(0, 2);  // 0.5 s
    die->update(2.0f);
    EXPECT_TRUE(die->getIsCanAttack());
    // Of the 2.0 s, update() has already spent one 0.5 s interval on the shot that is due. The
    // remaining 1.5 s pay for three more, which makes the four shots counted below, two from each
    // pip.
    EXPECT_FLOAT_EQ(die->getAttackTimer(), 1.5f);
    EXPECT_EQ(fireAll(die), 4);
    EXPECT_FLOAT_EQ(die->getAttackTimer(), 0.0f);
    EXPECT_EQ(missilesPerDot(die), (std::vector<size_t>{2, 2}));
}

// A level no run reaches (a damaged or edited save) would fire hundreds of thousands of missiles a
// frame: the die keeps to its bounds, frame after frame, and drops the backlog instead of saving it.
TEST_F(DiceTowerTest, AnyLevelFiresABoundedNumberOfShotsAFrame) {
    addEnemy({600, 1800});
    setLevel(TransUtils::kColorSpeed, 1'000'000);
    DiceTower* die = addDie(TransUtils::kColorSpeed, 6);
    // The highest number of missiles seen in the air after any frame. It must also end above zero,
    // or a die that never fired would pass the upper bound.
    size_t most = 0;
    for (int frame = 0; frame < 40; ++frame) {
        die->update(0.2f);  // a frame at 12 times speed
        // fireAll() gives up at 100 shots, so this check can only fail while kMaxShotsPerFrame is
        // below 100; raise both together.
        EXPECT_LE(fireAll(die), DiceTower::kMaxShotsPerFrame) << "frame " << frame;
        size_t flying = 0;
        for (size_t n : missilesPerDot(die)) flying += n;
        most = std::max(most, flying);
    }
    EXPECT_LE(most, static_cast<size_t>(DiceTower::kMaxMissilesInFlight));
    EXPECT_GT(most, 0u);
    // Time beyond one interval has to be thrown away, or the die would go on firing at its limit
    // long after the long frames ended.
    EXPECT_LE(die->getAttackTimer(), die->getAttackDelay()) << "no backlog saved up";
}

TEST_F(DiceTowerTest, TimerRunsWithoutEnemiesAndKeepsOneShotDue) {
    DiceTower* die = addDie(0, 1);
    die->update(0.6f);
    EXPECT_FALSE(die->getIsCanAttack());
    die->update(0.6f);
    EXPECT_TRUE(die->getIsCanAttack());
    // 0.6 + 0.6 - 1.0 leaves 0.2 s towards the next shot. The comparison is a near one because 0.6
    // has no exact float value.
    EXPECT_NEAR(die->getAttackTimer(), 0.2f, 1e-5);
    die->waveStart();
    EXPECT_EQ(die->getAttackTimer(), 0.0f);
    EXPECT_TRUE(die->getIsCanAttack()) << "a new wave restarts the clock but keeps the due shot";
}

TEST_F(DiceTowerTest, PipsFireInOrderAndWrapAround) {
    addEnemy({600, 1800});
    DiceTower* die = addDie(2, 3);
    std::vector<std::vector<size_t>> seen;
    for (int shot = 0; shot < 5; ++shot) {
        // attackEnemy() does not wait for the clock: the die is never updated here, yet each call
        // fires one shot. No frame runs in between either, so the counts per pip only grow.
        die->attackEnemy(&enemies);
        seen.push_back(missilesPerDot(die));
    }
    std::vector<std::vector<size_t>> expected{{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {2, 1, 1}, {2, 2, 1}};
    EXPECT_EQ(seen, expected);
    // The index names the pip that fires next: five shots over three pips give 5 % 3 = 2.
    EXPECT_EQ(die->getShotIndex(), 2);
}

TEST_F(DiceTowerTest, EachColourFiresItsOwnMissileKind) {
    // In the order of the colour indices, because the loop below looks the name up by colour.
    const char* kinds[] = {"FireMissile",   "ElecMissile",  "IceMissile",
                           "PoisonMissile", "DeathMissile", "SpeedMissile"};
    addEnemy({600, 1800});
    // Runs one step past each end of the valid colours, so -1 and 6 exercise the fallback to fire.
    for (int colour = -1; colour <= 6; ++colour) {
        DiceTower* die = addDie(colour, 1);
        die->attackEnemy(&enemies);
        ASSERT_EQ(die->getDiceDots()[0]->getMissiles().size(), 1u);
        const BaseMissile* m = die->getDiceDots()[0]->getMissiles()[0];
        const char* expected = colour >= 0 && colour < 6 ? kinds[colour] : "FireMissile";
        EXPECT_EQ(m->className(), expected) << "colour " << colour;
    }
}

TEST_F(DiceTowerTest, LogoDieShowsTheLogoAndTakesANewColourAfterEveryShot) {
    // Counting is switched on so that the zero totals at the end show the logo die staying out of
    // them, not merely counting being off.
    gd->isCountDot = true;
    addEnemy({600, 1800});
    // Seven pips are what make a logo die; the colour given is only the one it starts with.
    DiceTower* die = addDie(0, 7);
    EXPECT_TRUE(die->isTalvex());
    EXPECT_EQ(die->getBodySpr()->image(), "texture/icon/talvex.png");
    for (const DiceDot* dot : die->getDiceDots()) EXPECT_FALSE(dot->visible());
    std::set<int> colours;
    for (int shot = 0; shot < 30; ++shot) {
        die->attackEnemy(&enemies);
        int c = die->getColorIndex();
        colours.insert(c);
        // The range is asserted, not just expected, because the colour is used for a lookup right
        // after.
        ASSERT_GE(c, 0);
        ASSERT_LT(c, TransUtils::kColorCount);
        EXPECT_EQ(die->getEdgeSpr()->tint(), TransUtils::diceTypeToDiceColor(c));
        for (const DiceDot* dot : die->getDiceDots()) EXPECT_EQ(dot->getType(), c);
    }
    // The colours are drawn by chance, so the test asks only for more than two different ones in
    // 30 shots, not for all of them.
    EXPECT_GT(colours.size(), 2u);
    for (int32_t count : gd->colorDotCnt) EXPECT_EQ(count, 0);
}

TEST_F(DiceTowerTest, LogoDieMarkFollowsEveryColourChange) {
    // Set before the die is created, so it is born with a mark sprite; with the switch off there
    // would be none to follow.
    gd->isElementMark = true;
    addEnemy({600, 1800});
    DiceTower* die = addDie(0, 7);
    ASSERT_NE(die->getMarkSpr(), nullptr);
    std::set<int> colours;
    for (int shot = 0; shot < 30; ++shot) {
        die->attackEnemy(&enemies);
        colours.insert(die->getColorIndex());
        EXPECT_EQ(die->getMarkSpr()->image(), DiceTower::markImage(die->getColorIndex())) << shot;
        EXPECT_TRUE(die->getMarkSpr()->visible());
    }
    EXPECT_GT(colours.size(), 2u);
}

// The ink's bounding box in the mark image, in the die's units around the mark's centre (y up).
struct InkBox {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
// Image rows run downwards and the die's y runs upwards, hence the flip. One pixel counts as one
// unit, which holds only while the mark is drawn at scale 1.
InkBox inkBox(const std::string& image) {
    const auto px = eng::Images::pixels(image);
    // Starts inside out so that the first ink pixel sets all four sides. An image without ink
    // keeps a negative size and an unreadable one gives a zero box; both fail the minimum size
    // checked later.
    InkBox box{1e9f, 1e9f, -1e9f, -1e9f};
    if (!px) return {};
    for (int y = 0; y < px->height; ++y)
        for (int x = 0; x < px->width; ++x) {
            const uint8_t* p = &px->rgba[(static_cast<size_t>(y) * px->width + x) * 4];
            // Ink is at least half opaque and dark in all three channels; anything light in the
            // mark image is left out of the box.
            if (p[3] < 128 || std::max({p[0], p[1], p[2]}) >= 128) continue;
            const float lx = x - px->width / 2.0f, ly = px->height / 2.0f - y;
            // A pixel covers a whole unit square: in an image 64 wide, column 0 reaches from -32
            // to -31. Hence the +1 on the right and the -1 at the bottom.
            box = {std::min(box.x0, lx), std::min(box.y0, ly - 1), std::max(box.x1, lx + 1),
                   std::max(box.y1, ly)};
        }
    return box;
}

// A pip as drawn: its disc's centre in the die's units and its radius.
struct DrawnPip {
    eng::Vec2 centre;
    float radius;
};
// Adds the sprite's offset to the pip's own position, because the marks shift only the sprite
// while the pip node stays where its missiles start.
DrawnPip drawnPip(const DiceDot* dot) {
    constexpr float kPipImageRadius = 16;
    const eng::Sprite* spr = dot->getSpr();
    return {dot->position() + spr->position(), kPipImageRadius * spr->scaleX()};
}

// On every face the mark stands large at the centre, under the pips, and the pips drawn around it
// keep clear of its ink, of each other and of the rim, so the count stays readable; the pips
// themselves, where their missiles start, are where they are with the marks off.
TEST_F(DiceTowerTest, ElementMarkStandsClearOfEveryPipLayout) {
    constexpr float kClear = 6;       // between a pip and the ink or another pip
    constexpr float kRimInside = 61;  // the rim's inner edge from the centre
    constexpr float kRimClear = 3;
    for (int pips = 1; pips <= DiceTower::kMaxDots; ++pips) {
        SCOPED_TRACE(std::to_string(pips) + " pips");
        gd->isElementMark = false;
        // Created while the switch is off and never renewed, so it keeps the unmarked layout to
        // compare with after the switch goes on.
        const DiceTower* plain = addDie(pips % TransUtils::kColorCount, pips);
        gd->isElementMark = true;
        DiceTower* die = addDie(pips % TransUtils::kColorCount, pips);
        eng::Sprite* mark = die->getMarkSpr();
        ASSERT_NE(mark, nullptr);
        EXPECT_TRUE(mark->visible());
        EXPECT_EQ(mark->position(), (eng::Vec2{0, 0}));
        EXPECT_EQ(mark->scaleX(), 1.0f) << "drawn at its image's own size";
        const InkBox ink = inkBox(mark->image());
        EXPECT_GE(std::max(ink.x1 - ink.x0, ink.y1 - ink.y0), 58) << "3 mm on a 6-inch phone";
        // Drawn after the face and rim and before the pips.
        const auto& kids = die->children();
        // Place in the child list, where later children are drawn on top. A node that is not a
        // child gets the list's size, which is larger than any real place.
        const auto at = [&](const eng::Node* n) {
            return std::find(kids.begin(), kids.end(), n) - kids.begin();
        };
        EXPECT_GT(at(mark), at(die->getEdgeSpr()));
        ASSERT_EQ(die->getDiceDots().size(), plain->getDiceDots().size());
        for (size_t i = 0; i < die->getDiceDots().size(); ++i) {
            const DiceDot* dot = die->getDiceDots()[i];
            EXPECT_EQ(dot->position(), plain->getDiceDots()[i]->position()) << "pip " << i << " moved";
            EXPECT_LT(at(mark), at(dot));
            // Only the clearances are skipped; the position and drawing order above are checked
            // for the logo die as well.
            if (die->isTalvex()) continue;  // its pips are hidden
            const DrawnPip p = drawnPip(dot);
            // The point of the ink's box nearest to the pip. With a box from -30 to 30 and a pip
            // at (45, 10) it is (30, 10), 15 away; a radius of 8 leaves 7 clear. A centre inside
            // the box gives distance 0 and fails.
            const float nx = std::clamp(p.centre.x, ink.x0, ink.x1),
                        ny = std::clamp(p.centre.y, ink.y0, ink.y1);
            EXPECT_GE(p.centre.distance({nx, ny}) - p.radius, kClear)
                << "pip " << i << " at " << p.centre.x << ", " << p.centre.y << " crowds the mark";
            // The rim is measured as a square, so the larger of the two coordinates counts: no pip
            // may reach beyond 61 - 3 = 58.
            EXPECT_LE(std::max(std::abs(p.centre.x), std::abs(p.centre.y)) + p.radius, kRimInside - kRimClear)
                << "pip " << i << " touches the rim";
            for (size_t j = 0; j < i; ++j) {
                const DrawnPip q = drawnPip(die->getDiceDots()[j]);
                EXPECT_GE(p.centre.distance(q.centre) - p.radius - q.radius, kClear)
                    << "pips " << j << " and " << i;
            }
        }
    }
}

// The switch flipped under a standing die: its pips go to the ring and back to exactly where and
// how large they were drawn, and a shot's bounce keeps the size it has.
TEST_F(DiceTowerTest, TheSwitchMovesOnlyThePipDrawingsAndBringsThemBack) {
    addEnemy({600, 1800});
    DiceTower* die = addDie(2, 5);
    std::vector<eng::Vec2> drawnAt;
    for (const DiceDot* dot : die->getDiceDots()) drawnAt.push_back(drawnPip(dot).centre);
    gd->isElementMark = true;
    // Changing the switch does not touch a standing die by itself; renewMark() applies it.
    die->renewMark();
    for (size_t i = 0; i < die->getDiceDots().size(); ++i) {
        const DiceDot* dot = die->getDiceDots()[i];
        EXPECT_EQ(drawnPip(dot).centre, DiceTower::ringDrawing(5, static_cast<int>(i)));
        EXPECT_EQ(dot->getSpr()->scaleX(), DiceTower::kRingDotScale);
    }
    die->attackEnemy(&enemies);
    // Lets the bounce of pip 0, the only one that fired, run out, so that the scale it settles on
    // can be read.
    frames(0.5f);
    EXPECT_EQ(die->getDiceDots()[0]->getSpr()->scaleX(), DiceTower::kRingDotScale)
        << "after the shot's bounce";
    gd->isElementMark = false;
    die->renewMark();
    for (size_t i = 0; i < die->getDiceDots().size(); ++i) {
        const DiceDot* dot = die->getDiceDots()[i];
        // Compared exactly: the way to the ring and back must restore the stored drawing, with no
        // drift.
        EXPECT_EQ(drawnPip(dot).centre, drawnAt[i]);
        EXPECT_EQ(dot->getSpr()->scaleX(), 1.0f);
    }
    // The mark sprite is hidden and kept, not removed, once it has been created.
    EXPECT_FALSE(die->getMarkSpr()->visible());
}

TEST_F(DiceTowerTest, NoMarkWhileTheSwitchIsOffNorOnAColourOutsideTheSix) {
    EXPECT_EQ(addDie(0, 3)->getMarkSpr(), nullptr);
    gd->isElementMark = true;
    DiceTower* odd = addDie(9, 3);
    // Either outcome is accepted for an unknown colour: no sprite at all, or a hidden one.
    EXPECT_TRUE(odd->getMarkSpr() == nullptr || !odd->getMarkSpr()->visible());
}

TEST_F(DiceTowerTest, LogoDieIntervalFollowsItsCurrentColour) {
    addEnemy({600, 1800});
    DiceTower* die = addDie(0, 7);
    for (int shot = 0; shot < 20; ++shot) {
        die->attackEnemy(&enemies);
        // The shot has just changed the colour, and the interval follows on the next update. A
        // change to colour 3, whose base is 2.0, gives 2/7.
        die->update(0);
        EXPECT_FLOAT_EQ(die->getAttackDelay(), TransUtils::diceTypeToActtackDelay(die->getColorIndex()) / 7);
    }
}

struct CountCase {
    const char* name;
    int colour;
    int pips;
    // Whether pips are being counted when the die is created, and below, when it is destroyed; the
    // two differ in some rows.
    bool countAtBirth;
    bool countAtDeath;
    // A new battle begins while the die lives (its scene is freed a frame after the next one is made).
    bool newBattle;
    // Expected totals of colour 2 alone, the colour of most rows; the other colours must stay at
    // zero throughout.
    int32_t afterBirth;
    int32_t afterDeath;
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class DiceCountTest : public DiceTowerTest, public ::testing::WithParamInterface<CountCase> {};

// A die takes off exactly what it added, and only from the battle it added to.
TEST_P(DiceCountTest, ADieTakesOffWhatItAddedInItsOwnBattle) {
    const CountCase& c = GetParam();
    gd->isCountDot = c.countAtBirth;
    {
        eng::RefPtr<DiceTower> die(eng::create<DiceTower>(c.colour, c.pips));
        // Drops the reference held by the release pool, leaving the RefPtr as the owner, so the
        // die is destroyed at the end of this block, after the switch and the battle may have
        // changed.
        eng::ReleasePool::drain();
        EXPECT_EQ(gd->colorDotCnt[2], c.afterBirth);
        // Resets the totals under the living die. Taking its four pips off now would leave -4 in
        // the new battle.
        if (c.newBattle) gd->dataInit();
        gd->isCountDot = c.countAtDeath;
    }
    eng::ReleasePool::drain();
    EXPECT_EQ(gd->colorDotCnt[2], c.afterDeath);
    int32_t others = 0;
    for (int colour = 0; colour < TransUtils::kColorCount; ++colour) {
        if (colour != 2) others += gd->colorDotCnt[static_cast<size_t>(colour)];
    }
    EXPECT_EQ(others, 0);
}

// The two rows whose switches differ show that the die goes by what it added, not by the switch at
// its death: one must still take its 4 off, the other must not drop to -4.
INSTANTIATE_TEST_SUITE_P(
    Dice, DiceCountTest,
    ::testing::Values(CountCase{"Counting", 2, 4, true, true, false, 4, 0},
                      CountCase{"NeverCounting", 2, 4, false, false, false, 0, 0},
                      CountCase{"CountingStoppedBeforeItWasFreed", 2, 4, true, false, false, 4, 0},
                      CountCase{"UncountedFreedWhileCounting", 2, 4, false, true, false, 0, 0},
                      CountCase{"FreedAfterANewBattleBegan", 2, 4, true, true, true, 4, 0},
                      CountCase{"LogoDie", 2, 7, true, true, false, 0, 0},
                      CountCase{"ColourOutsideTheSix", 17, 3, true, true, false, 0, 0}),
    CaseName());

TEST_F(DiceTowerTest, ColourOutsideTheSixIsABlackDieThatFiresFire) {
    addEnemy({600, 1800});
    DiceTower* die = addDie(9, 1);
    EXPECT_EQ(die->getEdgeSpr()->tint(), eng::kBlack);
    die->attackEnemy(&enemies);
    EXPECT_EQ(die->getDiceDots()[0]->getMissiles()[0]->getType(), TransUtils::kColorFire);
}

TEST_F(DiceTowerTest, GameOverFadesEveryMissileAndEmptiesThePips) {
    addEnemy({600, 1800});
    DiceTower* die = addDie(0, 3);
    for (int shot = 0; shot < 3; ++shot) die->attackEnemy(&enemies);
    // Holds its own references, because the missiles leave the pips' lists and later the scene,
    // and parent() is still asked of them afterwards.
    std::vector<eng::RefPtr<BaseMissile>> flying;
    for (const DiceDot* dot : die->getDiceDots()) {
        for (BaseMissile* m : dot->getMissiles()) flying.emplace_back(m);
    }
    ASSERT_EQ(flying.size(), 3u);
    die->gameOverAction(0.7f);
    EXPECT_EQ(missilesPerDot(die), (std::vector<size_t>{0, 0, 0}));
    // 0.6 s lies just inside the 0.7 s fade and the next 0.2 s carry it past the end, so both
    // sides of the removal are seen.
    frames(0.6f);
    for (auto& m : flying) EXPECT_NE(m->parent(), nullptr) << "still fading";
    frames(0.2f);
    for (auto& m : flying) EXPECT_EQ(m->parent(), nullptr);
    EXPECT_EQ(enemies[0]->getHp(), 1000) << "no missile struck";
}

}  // namespace
