// The identity this device keeps with the scores service: its file (read by its owner alone, damage
// costing only the damaged line), and the export code that carries it to another device.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "bridge/scores/PlayerName.h"
#include "bridge/scores/ScoresIdentity.h"
#include "support/TempWritableDir.h"

namespace {

// Ids are written in lower-case hex digits, 32 for a player or a run and 64 for the secret; the
// same player in upper case is refused further down.
const std::string kPlayer(32, 'a');
const std::string kSecret = std::string(32, '0') + std::string(32, 'f');
const std::string kRun(32, 'b');

// An identity with every field set, so a lost one shows. A run carries either an id from the
// service with counter 0, or no id and a counter of its own: seed 0x1111 has counter 4, which is
// also where offlineCounter stands, while seed 0x2222 has an id and counter 0.
ScoresIdentity full() {
    ScoresIdentity id;
    id.player = kPlayer;
    id.secret = kSecret;
    id.name = "Dice Lord_7";
    id.nameSent = true;
    id.consented = true;
    id.queuedWave = 31;
    id.next = {kRun, 0, 0x0123456789abcdefull};
    id.started = {{"", 4, 0x1111}, {std::string(32, 'e'), 0, 0x2222}};
    id.offlineCounter = 4;
    return id;
}

TEST(ScoresIdentityTest, TheFileKeepsEveryFieldAndIsTheOwnersAlone) {
    TempWritableDir dir;
    ASSERT_TRUE(full().save());
    const ScoresIdentity back = ScoresIdentity::load();
    // Equal texts alone would not notice a field that text() itself leaves out, so the runs and
    // the counter are compared directly as well.
    EXPECT_EQ(back.text(), full().text());
    EXPECT_EQ(back.next, full().next);
    EXPECT_EQ(back.started, full().started);
    EXPECT_EQ(back.offlineCounter, 4u);
    EXPECT_EQ(back.shownName(), "Dice Lord_7");
    struct stat st {};
    ASSERT_EQ(::stat((dir.path() + ScoresIdentity::kFileName).c_str(), &st), 0);
    // The mask leaves only the permission bits of st_mode, without the file type; 0600 is read and
    // write for the owner.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the secret is in it";
}

TEST(ScoresIdentityTest, DamagedLinesAreDroppedAndHalfAnIdentityIsNone) {
    struct Case {
        const char* name;
        std::string text;
        bool identity;
        std::string shownName;
    };
    // The player and the secret count only as a pair, and each must have its full length in
    // lower-case digits. A refused name costs just the name: shownName() then falls back to
    // "Player-" and the first six digits of the player, "Player-aaaaaa" here, or to a bare
    // "Player-" when there is no identity.
    const Case cases[] = {
        {"none yet", "", false, "Player-"},
        {"no secret", "player " + kPlayer + "\nconsent 1\n", false, "Player-"},
        {"short secret", "player " + kPlayer + "\nsecret abc\n", false, "Player-"},
        {"upper-case digits", "player " + std::string(32, 'A') + "\nsecret " + kSecret + "\n", false,
         "Player-"},
        {"a name the rules refuse", "player " + kPlayer + "\nsecret " + kSecret + "\nname <b>x</b>\n", true,
         "Player-aaaaaa"},
        {"whole", "player " + kPlayer + "\nsecret " + kSecret + "\nname Ann\n", true, "Ann"},
    };
    for (const Case& c : cases) {
        const ScoresIdentity id = ScoresIdentity::parse(c.text);
        EXPECT_EQ(id.hasIdentity(), c.identity) << c.name;
        EXPECT_EQ(id.shownName(), c.shownName) << c.name;
        // The upper-case player stands beside a well-formed secret, so parse() has to drop that
        // good secret too, not merely report that there is no identity.
        if (!c.identity) {
            EXPECT_TRUE(id.secret.empty()) << c.name;
        }
    }
}

TEST(ScoresIdentityTest, TheExportCodeMovesTheIdentityAndNothingElse) {
    const ScoresIdentity from = full();
    const std::string code = from.exportCode();
    ScoresIdentity to;
    // Set before the import, so an import that reset the whole object would show.
    to.consented = true;
    // Pasted with a line break and spaces, as a code copied from a message is.
    ASSERT_TRUE(to.importCode(" " + code.substr(0, 40) + "\n" + code.substr(40) + " "));
    EXPECT_EQ(to.player, kPlayer);
    EXPECT_EQ(to.secret, kSecret);
    EXPECT_TRUE(to.name.empty()) << "the name is the old device's until the service is asked";
    EXPECT_FALSE(to.next.isSet()) << "a run started on the old device is not this one's";
    EXPECT_TRUE(to.started.empty());
    EXPECT_EQ(to.offlineCounter, 0u);
    EXPECT_TRUE(to.consented) << "this device's consent stands";
}

TEST(ScoresIdentityTest, ADamagedCodeIsRefusedAndChangesNothing) {
    const std::string code = full().exportCode();
    std::string oneDigit = code;
    // Swaps in a character that is still a lower-case hex digit, so the code keeps its length and
    // alphabet and only its check can tell.
    oneDigit[10] = oneDigit[10] == 'a' ? 'c' : 'a';
    std::string check = code;
    check.back() = check.back() == '0' ? '1' : '0';
    // The last case takes out the character at index 7 and puts a dash in before index 40: the
    // length stays the same, and only the places of the dashes are wrong.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"one digit changed", oneDigit},
        {"check changed", check},
        {"cut short", code.substr(0, code.size() - 1)},
        {"another prefix", "OTHER-" + code.substr(7)},
        {"dashes moved", code.substr(0, 7) + code.substr(8, 32) + "-" + code.substr(40)},
    };
    for (const auto& [name, bad] : cases) {
        ScoresIdentity id = full();
        // A player other than the one in the code: had importCode() written anything before it
        // refused, this would read 'a' instead of 'c'.
        id.player = std::string(32, 'c');
        EXPECT_FALSE(id.importCode(bad)) << name;
        EXPECT_EQ(id.player, std::string(32, 'c')) << name;
    }
    EXPECT_TRUE(ScoresIdentity().exportCode().empty()) << "no identity, no code";
}

TEST(ScoresIdentityTest, ARunThatBeganIsFoundByItsSeedAndTheOldestGoFirst) {
    ScoresIdentity id = full();
    EXPECT_EQ(id.runOfSeed(0x2222)->run, std::string(32, 'e'));
    EXPECT_EQ(id.runOfSeed(0x1111)->counter, 4u);
    EXPECT_EQ(id.runOfSeed(0), nullptr) << "0 is no seed from outside";
    EXPECT_EQ(id.runOfSeed(0x3333), nullptr);
    // nextBegan() moves the prepared run into the started list and leaves next unset; from then on
    // its seed finds it there.
    id.nextBegan();
    EXPECT_FALSE(id.next.isSet());
    EXPECT_EQ(id.runOfSeed(0x0123456789abcdefull)->run, kRun);
    // Exactly kMaxStarted further runs begin, which pushes out all the earlier ones. Seed 0x5001,
    // the first of them, is therefore the oldest that must still be found; one more run would have
    // cost it.
    for (uint64_t i = 1; i <= ScoresIdentity::kMaxStarted; ++i) {
        id.next = {"", 10 + i, 0x5000 + i};
        id.nextBegan();
    }
    EXPECT_EQ(id.started.size(), ScoresIdentity::kMaxStarted);
    EXPECT_EQ(id.runOfSeed(0x1111), nullptr) << "the oldest went";
    EXPECT_NE(id.runOfSeed(0x5001), nullptr);
    EXPECT_EQ(ScoresIdentity::parse(id.text()).started, id.started);
}

// Length is judged after trimming: three to sixteen characters pass, so "   ab  " is refused as
// two although it was typed as seven.
TEST(PlayerNameTest, AcceptsTheServicesNamesTrimmedAndRefusesTheRest) {
    const std::pair<std::string, std::string> accepted[] = {{"Ann", "Ann"},
                                                            {"  Dice Lord_7 ", "Dice Lord_7"},
                                                            {"a-b", "a-b"},
                                                            {std::string(16, 'z'), std::string(16, 'z')}};
    for (const auto& [raw, name] : accepted) {
        std::string why;
        EXPECT_EQ(PlayerName::accept(raw, why), name) << raw;
    }
    for (const std::string& raw :
         {std::string("ab"), std::string("   ab  "), std::string(17, 'z'), std::string("x'; DROP--"),
          std::string("<script>"), std::string("tab\there"), std::string("caf\xc3\xa9")}) {
        // Fresh for each name, so a reason left by an earlier refusal cannot pass for this one's.
        std::string why;
        EXPECT_FALSE(PlayerName::accept(raw, why)) << raw;
        EXPECT_FALSE(why.empty()) << raw;
    }
    EXPECT_EQ(PlayerName::generated("0123456789abcdef0123456789abcdef"), "Player-012345");
}

}  // namespace
