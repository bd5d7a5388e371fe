// The driver's identity commands as a player uses them to move to another device: the code goes to
// a file of the player's alone and comes in from a file or standard input, never through the
// terminal or the command line, and the secret is never printed; a name is checked by the board's
// rules before it is kept.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/Subprocess.h"

namespace {

// The player id is 32 characters and the secret 64, so a search of the output for the whole secret
// cannot be set off by the id alone.
const std::string kPlayer = "0123456789abcdef0123456789abcdef";
const std::string kSecret(64, '7');

class IdentityCommandsTest : public ::testing::Test {
protected:
    // Googletest makes a new fixture for each test, so each one starts from its own folder with
    // this identity in "old". "new" and "empty" are left uncreated on purpose: a test that names
    // them starts without an identity.
    void SetUp() override {
        std::filesystem::create_directories(dir.file("old"));
        dir.write("old/scores-identity.txt",
                  "player " + kPlayer + "\nsecret " + kSecret + "\nname Ann\nconsent 1\n");
    }
    // Runs one command in the test's folder, so plain names such as "old" and "code.txt" are the
    // files the test then reads through dir. The search for the secret covers refused commands
    // too, and uses EXPECT because ASSERT cannot be used in a function that returns a value.
    RunResult talvex(std::vector<std::string> args) {
        args.insert(args.begin(), "--headless");
        RunResult r = runTalvex(args, dir.path(), 30);
        EXPECT_EQ(r.out.find(kSecret), std::string::npos) << "the secret was printed";
        EXPECT_EQ(r.err.find(kSecret), std::string::npos) << "the secret was printed";
        return r;
    }
    TempDir dir;
};

TEST_F(IdentityCommandsTest, TheCodeCarriesTheIdentityToAnotherDataFolder) {
    RunResult out = talvex({"--data", "old", "--export-identity", "code.txt"});
    ASSERT_EQ(out.status, 0) << out.err;
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("code.txt").c_str(), &st), 0);
    // The mask drops the file type bits from st_mode. What is left must be exactly read and write
    // for the owner.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string code = dir.read("code.txt");
    // rfind from position 0 matches only at the start, so this asks whether the code begins with
    // the player and the secret. The group after the last dash is left open.
    EXPECT_EQ(code.rfind("TALVEX-" + kPlayer + "-" + kSecret + "-", 0), 0u) << code;

    RunResult in = talvex({"--data", "new", "--import-identity", "code.txt"});
    ASSERT_EQ(in.status, 0) << in.err;
    const std::string kept = dir.read("new/scores-identity.txt");
    EXPECT_NE(kept.find("player " + kPlayer + "\nsecret " + kSecret + "\n"), std::string::npos) << kept;
    EXPECT_EQ(kept.find("consent 1"), std::string::npos) << "consent is each device's own";
}

TEST_F(IdentityCommandsTest, ACodeComesFromStandardInputToo) {
    ASSERT_EQ(talvex({"--data", "old", "--export-identity", "code.txt"}).status, 0);
    // The redirect needs a shell, so this run does not go through talvex(). The shell starts in
    // the test program's own folder, hence the cd below; if that fails, && passes its failure on
    // as the status.
    const std::string shell = "'" TALVEX_BINARY "' --headless --data new --import-identity - < code.txt";
    ASSERT_EQ(std::system(("cd '" + dir.path() + "' && " + shell + " > /dev/null").c_str()), 0);
    EXPECT_NE(dir.read("new/scores-identity.txt").find(kPlayer), std::string::npos);
}

TEST_F(IdentityCommandsTest, RefusalsSayWhyAndKeepWhatWasThere) {
    // The player and secret are the right ones and only the last group is replaced by zeros, so a
    // code of the right shape still has to be refused.
    dir.write("bad.txt", "TALVEX-" + kPlayer + "-" + kSecret + "-00000000\n");
    const struct {
        std::vector<std::string> args;
        const char* why;
    } cases[] = {
        {{"--data", "empty", "--export-identity", "code.txt"}, "no scores identity"},
        {{"--data", "old", "--import-identity", "bad.txt"}, "no identity code"},
        {{"--data", "old", "--import-identity", "missing.txt"}, "no identity code"},
        {{"--data", "old", "--player-name", "<b>me</b>"}, "--player-name"},
        {{"--data", "old", "--player-name", "ab"}, "3 to 16"},
        {{"--data", "old", "--player-name", "Ann", "--export-identity", "x"}, "one at a time"},
    };
    for (const auto& c : cases) {
        RunResult r = talvex(c.args);
        EXPECT_NE(r.status, 0) << c.why;
        EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
    }
    // The cases share one folder, so this single look at the end covers both refused imports and
    // the refused names.
    EXPECT_NE(dir.read("old/scores-identity.txt").find("name Ann\n"), std::string::npos);
}

TEST_F(IdentityCommandsTest, ANameIsKeptTrimmedForTheNextSubmission) {
    RunResult r = talvex({"--data", "old", "--player-name", "  Dice Lord "});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string kept = dir.read("old/scores-identity.txt");
    // Only the outer spaces go; the one inside the name stays. The planted file has no "named"
    // line, so "named 0" must come from this command.
    EXPECT_NE(kept.find("name Dice Lord\nnamed 0\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("secret " + kSecret), std::string::npos) << "the identity stays";
}

}  // namespace
