// What players do to their own data, authenticated as a submission is: a rename under the name
// rules, a run taken off the boards with its log, and everything of theirs removed, after which the
// identity is gone. Nobody changes another player's data with their own secret.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/ScoresTestService.h"
#include "server/StandIns.h"

namespace {

constexpr const char* kBuild = "scores-players-build";

// A body that is not a JSON object counts as the code "", because value() throws on anything but
// an object. A wrong answer then shows up as a mismatch with its body printed.
void expectError(const Answer& a, int status, const std::string& code) {
    EXPECT_EQ(a.status, status) << a.body;
    EXPECT_EQ(a.json.is_object() ? a.json.value("error", "") : "", code) << a.body;
}

// Run ids in the order the board gives them, so a comparison checks rank as well as presence.
std::vector<std::string> listedRuns(ScoresTestService& s) {
    std::vector<std::string> out;
    const Answer top = s.get("/v1/top");
    for (const auto& e : top.json.at("entries")) out.push_back(e.at("run"));
    return out;
}

// A stand-in verifier that replays every run to wave 5: submissions claiming 5 are listed.
class ScoresPlayersTest : public ::testing::Test {
protected:
    std::string verifiedRun(const Identity& who) {
        uint64_t seed = 0;
        const std::string run = service_.startRun(who, &seed);
        EXPECT_EQ(service_.submit(who, run, StandIns::log(kBuild, seed, 5), 5).status, 202);
        EXPECT_EQ(service_.judged(run).json.value("state", ""), "verified");
        return run;
    }

    TempDir dir_;
    // The lambda runs inside the service's constructor and writes its script into dir_, so dir_
    // has to be declared first. Members are destroyed in reverse order, which also keeps the
    // script in place until the service has stopped.
    ScoresTestService service_{[this](ScoresConfig& c) {
        c.verifiers[kBuild] = StandIns::verifier(dir_, "replays", "printf 'wave 5\\nbest 5\\nstore 00\\n'");
    }};
};

TEST_F(ScoresPlayersTest, APlayerRenamesOnlyThemselvesUnderTheNameRules) {
    ScoresTestService& s = service_;
    const Identity ann = s.identity(), bob = s.identity();
    const std::string path = "/v1/players/" + ann.player + "/name?name=";
    // The query decodes to "Ann Lee " and the name comes back without its trailing space.
    const Answer renamed = s.post(path + "Ann%20Lee%20", "", ScoresTestService::auth(ann));
    EXPECT_EQ(renamed.status, 200) << renamed.body;
    EXPECT_EQ(renamed.json.value("name", ""), "Ann Lee");
    EXPECT_TRUE(renamed.json.value("named", false));
    // Each query is appended to Ann's own path. %3Cb%3E decodes to <b>. Bob's secret is a valid
    // one for the wrong player, hence 403, while a player header with no secret proves nobody,
    // hence 401.
    const struct {
        const char* what;
        std::string query;
        std::map<std::string, std::string> headers;
        int status;
        const char* error;
    } refused[] = {
        {"a name against the rules", "%3Cb%3E", ScoresTestService::auth(ann), 400, "bad_name"},
        {"no name", "", ScoresTestService::auth(ann), 400, "bad_name"},
        {"another player's own secret", "Bob", ScoresTestService::auth(bob), 403, "not_yours"},
        {"no secret", "Bob", {{"X-Talvex-Player", ann.player}}, 401, "unauthorized"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        expectError(s.post(path + c.query, "", c.headers), c.status, c.error);
    }
    // None of the refused requests may have changed the name set at the start.
    EXPECT_EQ(s.get("/v1/players/" + ann.player).json.value("name", ""), "Ann Lee");
}

TEST_F(ScoresPlayersTest, ARemovedRunLeavesTheBoardsWithItsLog) {
    ScoresTestService& s = service_;
    const Identity ann = s.identity(), bob = s.identity();
    const std::string first = verifiedRun(ann), second = verifiedRun(ann);
    // Both runs reached wave 5, and a player has one entry, so the tie leaves the earlier run on
    // the board.
    ASSERT_EQ(listedRuns(s), std::vector<std::string>{first});
    // Another player's run answers as if it did not exist, unlike the player routes, which answer
    // 403 not_yours.
    expectError(s.del("/v1/runs/" + first, ScoresTestService::auth(bob)), 404, "no_run");
    expectError(s.del("/v1/runs/" + first), 401, "unauthorized");
    EXPECT_EQ(s.del("/v1/runs/" + first, ScoresTestService::auth(ann)).status, 200);
    expectError(s.get("/v1/runs/" + first), 404, "no_run");
    expectError(s.get("/v1/runs/" + first + "/log"), 404, "no_log");
    // The player's next best run is their entry now.
    EXPECT_EQ(listedRuns(s), std::vector<std::string>{second});
    // Removing a run twice is an error, not a silent success.
    expectError(s.del("/v1/runs/" + first, ScoresTestService::auth(ann)), 404, "no_run");
}

TEST_F(ScoresPlayersTest, APlayerRemovedTakesEverythingAndTheIdentityStopsWorking) {
    ScoresTestService& s = service_;
    const Identity ann = s.identity(), bob = s.identity();
    const std::string anns = verifiedRun(ann), bobs = verifiedRun(bob);
    expectError(s.del("/v1/players/" + bob.player, ScoresTestService::auth(ann)), 403, "not_yours");
    const Answer removed = s.del("/v1/players/" + ann.player, ScoresTestService::auth(ann));
    EXPECT_EQ(removed.status, 200) << removed.body;
    // Bob's run tied with Ann's and was verified after it. It must stay when hers goes.
    EXPECT_EQ(listedRuns(s), std::vector<std::string>{bobs});
    expectError(s.get("/v1/runs/" + anns), 404, "no_run");
    expectError(s.get("/v1/players/" + ann.player), 404, "no_player");
    // These are the credentials that were accepted for the removal itself. Even removing the
    // player again gets 401, not 404.
    expectError(s.post("/v1/runs", "", ScoresTestService::auth(ann)), 401, "unauthorized");
    expectError(s.del("/v1/players/" + ann.player, ScoresTestService::auth(ann)), 401, "unauthorized");
}

}  // namespace
