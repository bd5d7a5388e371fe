/*
 * Pins down a 64-bit counter that keeps two check words beside its value, so that a write from
 * outside can be noticed. The tests change it through its own methods, or poke one field through
 * the probe, and then ask isCanRenew whether value and checks still agree. After a mismatch, the
 * next renewNum or sumNum stores 0 and makes the counter consistent again, while initNum stores
 * its argument regardless.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "model/ShieldData.h"
#include "model/ShieldDataProbe.h"

namespace {

constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

// The list has both ends of the range, the values around zero, numbers at the 32-bit boundary and
// a pattern of alternating bits.
const std::vector<int64_t>& extremes() {
    static const std::vector<int64_t> values = {kMin, kMin + 1,     -4294967296LL,        -1,       0,   1,
                                                2,    4294967295LL, 0x5555555555555555LL, kMax - 1, kMax};
    return values;
}

TEST(ShieldData, EveryValueIsStoredAndReadBackUnchanged) {
    for (int64_t v : extremes()) {
        SCOPED_TRACE(v);
        ShieldData fresh(v);
        EXPECT_EQ(fresh.getNum(), v);
        EXPECT_TRUE(fresh.isCanRenew());

        // The starting values 17 and -3 do not occur in extremes(), so a call that left the old
        // value in place would fail for every v.
        ShieldData renewed(17);
        renewed.renewNum(v);
        EXPECT_EQ(renewed.getNum(), v);
        EXPECT_TRUE(renewed.isCanRenew());

        ShieldData reinit(-3);
        reinit.initNum(v);
        EXPECT_EQ(reinit.getNum(), v);
        EXPECT_TRUE(reinit.isCanRenew());
    }
}

// Overflow is defined as two's complement wrapping: kMax + 1 gives kMin, and kMax + kMax is 2^64 -
// 2, which reads as -2.
TEST(ShieldData, SumNumAddsSubtractsAndWrapsAround) {
    struct Case {
        int64_t start, delta, expected;
    };
    const Case cases[] = {
        {10, 5, 15},     {10, -4, 6},      {10, -25, -15},   {0, -1, -1},
        {kMax, 1, kMin}, {kMin, -1, kMax}, {kMin, kMax, -1}, {kMax, kMax, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " + " << c.delta);
        ShieldData s(c.start);
        s.sumNum(c.delta);
        EXPECT_EQ(s.getNum(), c.expected);
        EXPECT_TRUE(s.isCanRenew());
    }
}

enum class Tamper { Value, FirstCheck, SecondCheck };

// The caller passes the stored value so that the poked one is sure to differ: 500 becomes 1500.
// The check words get a constant, which relies on neither real word for 500 being 0x1234.
void tamper(ShieldData& s, Tamper what, int64_t original) {
    switch (what) {
        case Tamper::Value:
            ShieldDataProbe::pokeValue(s, original + 1000);
            break;
        case Tamper::FirstCheck:
            ShieldDataProbe::pokeFirstCheck(s, 0x1234);
            break;
        case Tamper::SecondCheck:
            ShieldDataProbe::pokeSecondCheck(s, 0x1234);
            break;
    }
}

TEST(ShieldData, ChangeAfterTamperingStoresZeroAndRecovers) {
    for (Tamper what : {Tamper::Value, Tamper::FirstCheck, Tamper::SecondCheck}) {
        SCOPED_TRACE(static_cast<int>(what));
        ShieldData s(500);
        tamper(s, what, 500);
        // getNum hands out the stored number without checking it, so 1500 is visible until the
        // next change.
        EXPECT_EQ(s.getNum(), what == Tamper::Value ? 1500 : 500);
        EXPECT_FALSE(s.isCanRenew());

        // The increment is dropped along with the bad value: the result is 0, not 1 or 1501. From
        // then on sums count normally, so adding 7 gives 7.
        s.sumNum(1);
        EXPECT_EQ(s.getNum(), 0);
        EXPECT_TRUE(s.isCanRenew());

        s.sumNum(7);
        EXPECT_EQ(s.getNum(), 7);
    }
}

TEST(ShieldData, RenewAfterTamperingStoresZeroInsteadOfTheRequest) {
    ShieldData s(40);
    ShieldDataProbe::pokeValue(s, 99999);
    s.renewNum(41);
    EXPECT_EQ(s.getNum(), 0);
    EXPECT_TRUE(s.isCanRenew());
}

TEST(ShieldData, AnySingleBitFlipOfTheValueIsNoticed) {
    for (int64_t v : extremes()) {
        for (int bit = 0; bit < 64; ++bit) {
            ShieldData s(v);
            // The flip is done on unsigned values so that bit 63, the sign bit, can be toggled
            // like the others. Eleven values times 64 bits makes 704 counters.
            const auto flipped = static_cast<int64_t>(static_cast<uint64_t>(v) ^ (uint64_t{1} << bit));
            ShieldDataProbe::pokeValue(s, flipped);
            EXPECT_FALSE(s.isCanRenew()) << "value " << v << " bit " << bit;
        }
    }
}

TEST(ShieldData, CopyingAValueFromAnotherCounterIsNoticed) {
    // Only the value word is copied: the check words still belong to the old value.
    ShieldData coins(10);
    ShieldData other(123456);
    ShieldDataProbe::pokeValue(coins, other.getNum());
    EXPECT_FALSE(coins.isCanRenew());
}

TEST(ShieldData, InitialisationSkipsTheCheck) {
    ShieldData s(5);
    ShieldDataProbe::pokeValue(s, 6);
    // Where renewNum would store 0 after this poke, initNum takes the 9 and rebuilds the checks
    // for it.
    s.initNum(9);
    EXPECT_EQ(s.getNum(), 9);
    EXPECT_TRUE(s.isCanRenew());
}

}  // namespace
