// A drag the phone takes away, end to end through the headless driver: a saved run with two equal dice
// side by side, one dragged onto the other and then cancelled (the script's `cancel`, as a call or the
// notification shade would) or cut off by the window losing the focus, against the same drag
// released. Checked on the dump and on the store.

#include <gtest/gtest.h>

#include "model/DiceData.h"
#include "model/ProgressData.h"
#include "store/UserData.h"
#include "support/DriverRun.h"
#include "support/FreshGame.h"

namespace {

constexpr int kFrom = 6;
constexpr int kTo = 7;

class DriverCancelTest : public testing::Test {
protected:
    // A run in progress on wave 5 with two equal three-pip dice on kFrom and kTo.
    void plantRun(const std::string& data) {
        ASSERT_TRUE(eng::Files::setWritableDir(dir.file(data)));
        UserData* store = returningPlayerStore();
        ProgressData progress(5, 0, 1);
        store->setGameRecrodProgressData(UserData::kRecordSlot, &progress);
        for (int cell : {kFrom, kTo}) {
            DiceData die(true, 2, 3);
            store->setGameRecrodDiceData(UserData::kRecordSlot, cell, &die);
        }
    }

    // Down on kFrom at 3 s, moves onto kTo, then `end` ("up X Y", "cancel" or "blur") and a dump a second on.
    Json play(const std::string& data, const std::string& end) {
        plantRun(data);
        const Point a = cellCentre(kFrom), b = cellCentre(kTo);
        Script s;
        s.t = 3.0;
        s.down(a);
        for (int step = 1; step <= 5; ++step) {
            s.wait(0.05);
            s.text += fmt(s.t) + " move " + fmt(a.x + (b.x - a.x) * step / 5) + " " + fmt(a.y) + "\n";
        }
        s.wait(0.05);
        s.text += fmt(s.t) + " " + end + "\n";
        s.wait(1.0);
        s.dump(data + ".json");
        dir.write(data + ".txt", s.text);
        RunResult r = runScripted({.data = dir.file(data),
                                   .script = dir.file(data + ".txt"),
                                   .dump = dir.file(data + "-end.json"),
                                   .seed = "7",
                                   .seconds = s.t + 0.1},
                                  dir.path());
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.status, 0) << r.err;
        return parseOrFail(dir.read(data + ".json"));
    }

    int64_t storedPips(const std::string& data, int cell) {
        StoreFile file(dir.file(data) + "/" + UserData::kFileName);
        return file.number("SELECT DICE" + std::to_string(cell) + "LEVEL FROM " + UserData::kGameRecordTable +
                           " WHERE ID = " + std::to_string(UserData::kRecordSlot));
    }

    TempDir dir;
};

TEST_F(DriverCancelTest, ACancelledDragMergesNothingWhereTheSameReleaseMerges) {
    Json released = play("released", "up " + fmt(cellCentre(kTo).x) + " " + fmt(cellCentre(kTo).y));
    ASSERT_EQ(released["scene"].string, "GameScene");
    ASSERT_EQ(released["board"].size(), 1u) << "the same drag released merges";
    EXPECT_EQ(released["board"][0]["pips"].number, 4);

    // The phone takes the touch away, or the window loses the focus: either way the drag is undone.
    for (const std::string end : {"cancel", "blur"}) {
        SCOPED_TRACE(end);
        const std::string data = end + "ed";
        Json undone = play(data, end);
        ASSERT_EQ(undone["scene"].string, "GameScene");
        ASSERT_EQ(undone["board"].size(), 2u);
        for (const Json& die : undone["board"].items) EXPECT_EQ(die["pips"].number, 3);
        EXPECT_EQ(undone["board"][0]["cell"].number + undone["board"][1]["cell"].number, kFrom + kTo);
        EXPECT_EQ(storedPips(data, kFrom), 3);
        EXPECT_EQ(storedPips(data, kTo), 3);
        for (const Json& sound : undone["sounds"].items) EXPECT_NE(sound["path"].string, "sound/mix.mp3");
    }
}

}  // namespace
