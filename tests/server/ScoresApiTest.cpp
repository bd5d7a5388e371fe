// The service's calls as a game and a forger meet them: identities and their secrets, runs refused
// before any replay (damaged or foreign logs, seeds that do not come from the run's nonce), a run
// submitted twice, sizes, names and rate limits. Each refusal is JSON and the service answers the
// next request.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/runlog/OfflineSeed.h"
#include "server/ScoresTestService.h"
#include "server/StandIns.h"

namespace {

// No verifier is set for this build except where a case says so: its logs never replay.
constexpr const char* kBuild = "scores-test-build";

// The checks on the JSON stop at a body that is not an object, since reading fields from it would
// throw. ASSERT returns from this helper only, so the calling test goes on.
void expectError(const Answer& a, int status, const std::string& code) {
    EXPECT_EQ(a.status, status) << a.body;
    ASSERT_TRUE(a.json.is_object()) << a.body;
    EXPECT_EQ(a.json.value("error", ""), code) << a.body;
    EXPECT_FALSE(a.json.value("message", "").empty());
}

// Asks for a plain page after a refusal, to show that the refused request did not take the service
// down.
void expectUp(ScoresTestService& s) { EXPECT_EQ(s.get("/v1/top").status, 200); }

// Player and secret must belong together. A missing header, a wrong secret, an unknown player and
// a malformed header get the same status and code, so the answer does not tell which part was
// wrong.
TEST(ScoresApiTest, OnlyThePlayersOwnSecretIsTaken) {
    ScoresTestService s;
    const Identity ann = s.identity(), bob = s.identity();
    // The length matters for the unknown player below: 32 letters a have the right shape, so the
    // lookup has to refuse them, not a check of the format.
    ASSERT_EQ(ann.player.size(), 32u);
    EXPECT_NE(ann.player, bob.player);
    EXPECT_NE(ann.secret, bob.secret);
    const struct {
        const char* what;
        std::map<std::string, std::string> headers;
    } refused[] = {
        {"no headers", {}},
        {"no secret", {{"X-Talvex-Player", ann.player}}},
        {"another player's secret",
         {{"X-Talvex-Player", ann.player}, {"Authorization", "Bearer " + bob.secret}}},
        {"a secret one digit off",
         {{"X-Talvex-Player", ann.player},
          {"Authorization", "Bearer " + ann.secret.substr(0, 63) + (ann.secret[63] == '0' ? "1" : "0")}}},
        {"the secret's hash as stored",
         {{"X-Talvex-Player", ann.player}, {"Authorization", "Bearer " + ann.player}}},
        {"an unknown player",
         {{"X-Talvex-Player", std::string(32, 'a')}, {"Authorization", "Bearer " + ann.secret}}},
        {"the secret without its scheme", {{"X-Talvex-Player", ann.player}, {"Authorization", ann.secret}}},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        expectError(s.post("/v1/runs", "", c.headers), 401, "unauthorized");
    }
    // After the refusals the right secret still works, so failed tries do not lock the player out.
    EXPECT_FALSE(s.startRun(ann).empty());
    // Bob cannot submit into Ann's run, even with his own secret.
    const std::string annsRun = s.startRun(ann);
    // The run exists, but to Bob it looks like one that does not. No verifier is set for this
    // build, so a service that judged the log first would answer 422 instead.
    expectError(s.submit(bob, annsRun, StandIns::log(kBuild, 1), 5), 404, "no_run");
}

TEST(ScoresApiTest, TheSecretIsStoredOnlyAsItsHash) {
    ScoresTestService s;
    const Identity ann = s.identity();
    ASSERT_EQ(ann.secret.size(), 64u);
    // Committed, so in the database or its write-ahead log; in neither as the player sends it.
    std::string stored;
    // SQLite may keep fresh commits in the write-ahead log until a checkpoint, so either file may
    // hold the player. One that cannot be opened is skipped.
    for (const char* file : {"/scores.sqlite", "/scores.sqlite-wal"}) {
        if (FILE* f = std::fopen((s.dataDir() + file).c_str(), "rb")) {
            char buf[4096];
            // Appended by length, since database pages contain zero bytes that would end a C
            // string early.
            for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) stored.append(buf, n);
            std::fclose(f);
        }
    }
    EXPECT_NE(stored.find(ann.player), std::string::npos) << "the check reads the files the service writes";
    EXPECT_EQ(stored.find(ann.secret), std::string::npos);
}

// Escapes everything but letters and digits, so any test text survives the URL unchanged. A space,
// 0x20, gives the digits 2 and 0 and becomes %20.
std::string percentEncoded(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned, because a byte such as 0xC3 would be negative in a signed char: isalnum may not be
    // given that, and the shift would index before the digits. As it is, 0xC3 becomes %C3.
    for (unsigned char c : text) {
        if (std::isalnum(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// The standard fixes the sequence of mt19937, so a seed gives the same bytes on every run, and
// different seeds give logs that do not clash as duplicates.
std::string randomBytes(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string out(n, '\0');
    for (char& c : out) c = static_cast<char>(gen());
    return out;
}

// A refused log still uses up its run: the run ends as failed, keeps the reason and appears on no
// board.
TEST(ScoresApiTest, ALogRefusedBeforeReplayIsKeptWithItsReasonAndNeverListed) {
    // Listing the build makes it a known one, so the last two cases get past the build check to
    // the seed check. The path need not exist, since these logs are refused before anything would
    // be run.
    ScoresTestService s([](ScoresConfig& c) { c.verifiers[kBuild] = "/nonexistent/verifier"; });
    const Identity ann = s.identity();
    const struct {
        const char* what;
        // Takes the seed of the run being submitted and that of a second run, so a case can build
        // a log that would fit the wrong one.
        std::function<std::string(uint64_t seed, uint64_t otherSeed)> log;
        const char* reason;
    } cases[] = {
        {"random bytes", [](uint64_t, uint64_t) { return randomBytes(3000, 7); }, "the log cannot be read"},
        {"a log cut short", [](uint64_t seed, uint64_t) { return StandIns::log(kBuild, seed).substr(0, 40); },
         "the log cannot be read"},
        {"an unknown build", [](uint64_t seed, uint64_t) { return StandIns::log("another-build", seed); },
         "an unknown build: another-build"},
        {"the seed of another run", [](uint64_t, uint64_t other) { return StandIns::log(kBuild, other); },
         "the log's seed does not come from its run's nonce"},
        {"no seed from outside", [](uint64_t, uint64_t) { return StandIns::log(kBuild, 0); },
         "the log's seed does not come from its run's nonce"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        uint64_t seed = 0, otherSeed = 0;
        const std::string run = s.startRun(ann, &seed);
        // Started only for its seed; nothing is ever submitted to this run.
        s.startRun(ann, &otherSeed);
        const Answer a = s.submit(ann, run, c.log(seed, otherSeed), 5);
        expectError(a, 422, "refused");
        // Finding the reason at position 0 makes this a prefix test, which allows the message to
        // go on with details.
        EXPECT_EQ(a.json.value("message", "").rfind(c.reason, 0), 0u) << a.body;
        const Answer state = s.get("/v1/runs/" + run);
        EXPECT_EQ(state.json.value("state", ""), "failed") << state.body;
        // The reason kept with the run is the one the player was told, word for word.
        EXPECT_EQ(state.json.value("reason", ""), a.json.value("message", ""));
        expectError(s.get("/v1/runs/" + run + "/log"), 404, "no_log");
    }
    EXPECT_TRUE(s.get("/v1/top").json.at("entries").empty());
    EXPECT_TRUE(s.get("/v1/top?period=week").json.at("entries").empty());
    // The player exists but has no listed run, which is a different answer from the no_player of
    // an unknown id.
    expectError(s.get("/v1/players/" + ann.player + "/rank"), 404, "unranked");
}

TEST(ScoresApiTest, ARunSubmittedTwiceCountsOnce) {
    // No worker: the run stays queued, so what the second submission changes would show.
    ScoresTestService s([](ScoresConfig& c) {
        c.verifiers[kBuild] = "/nonexistent/verifier";
        c.workers = 0;
    });
    const Identity ann = s.identity();
    uint64_t seed = 0;
    const std::string run = s.startRun(ann, &seed);
    const std::string log = StandIns::log(kBuild, seed, 5);
    const Answer first = s.submit(ann, run, log, 5);
    EXPECT_EQ(first.status, 202) << first.body;
    EXPECT_EQ(first.json.value("state", ""), "queued");
    // A different log for the same run, claiming wave 9. The answer is 200 and marked duplicate
    // instead of 202, and the wave read back below is still 5, so the first submission stands.
    const Answer again = s.submit(ann, run, StandIns::log(kBuild, seed, 9), 9);
    EXPECT_EQ(again.status, 200) << again.body;
    EXPECT_TRUE(again.json.value("duplicate", false));
    const Answer state = s.get("/v1/runs/" + run);
    EXPECT_EQ(state.json.value("state", ""), "queued");
    EXPECT_EQ(state.json.value("claimedWave", 0), 5);
    // The same log under a new run of the same player, or under another player, is no new run.
    expectError(s.submit(ann, s.startRun(ann), log, 5), 409, "duplicate_log");
}

TEST(ScoresApiTest, BodiesBeyondTheCapAndEmptyOnesAreRefused) {
    // 64 << 10 is 65536 bytes: one byte more is refused for its size, while exactly that many get
    // as far as being read as a log.
    constexpr size_t kCap = 64 << 10;
    ScoresTestService s([](ScoresConfig& c) { c.maxBodyBytes = kCap; });
    const Identity ann = s.identity();
    expectError(s.submit(ann, s.startRun(ann), randomBytes(kCap + 1, 1), 5), 413, "too_large");
    expectUp(s);
    // An empty body is refused with a code of its own before it is treated as an unreadable log,
    // which would give 422.
    expectError(s.submit(ann, s.startRun(ann), "", 5), 400, "no_log");
    // At the cap the size is fine; the bytes are no log.
    expectError(s.submit(ann, s.startRun(ann), randomBytes(kCap, 2), 5), 422, "refused");
}

TEST(ScoresApiTest, MalformedParametersAreRefused) {
    ScoresTestService s;
    const Identity ann = s.identity();
    const std::string run = s.startRun(ann);
    // Covers an empty value, letters, a sign, an exponent, a number too large for 32 bits and a
    // trailing space. The whole text must be a plain number, so 5 followed by a space is not read
    // as 5.
    for (const char* wave : {"", "abc", "-1", "1e3", "99999999999", "5 "}) {
        SCOPED_TRACE(wave);
        // The body x is no log either, so the 400 also shows that the wave is checked before the
        // log is read.
        expectError(s.post("/v1/runs/" + run + "/log?wave=" + percentEncoded(wave), "x",
                           ScoresTestService::auth(ann)),
                    400, "bad_wave");
    }
    expectError(s.get("/v1/top?period=year"), 400, "bad_period");
    // 0 and 101 are refused as out of range, not clamped, and x is no number at all.
    for (const char* count : {"0", "101", "x"})
        expectError(s.get(std::string("/v1/top?count=") + count), 400, "bad_count");
    // Text that cannot be a run's id is answered as an unknown path. The well-formed but unused
    // player id on the next line gets as far as the lookup and has a code of its own.
    expectError(s.get("/v1/runs/" + percentEncoded("' OR 1=1 --")), 404, "not_found");
    expectError(s.get("/v1/players/" + std::string(32, '0')), 404, "no_player");
}

TEST(ScoresApiTest, NamesFollowTheRulesAndComeBackVerbatim) {
    ScoresTestService s;
    const Identity ann = s.identity();
    const Answer before = s.get("/v1/players/" + ann.player);
    EXPECT_FALSE(before.json.value("named", true));
    // Until a name is chosen the service shows one made from the first six characters of the id,
    // with named false to tell it from a chosen one.
    EXPECT_EQ(before.json.value("name", ""), "Player-" + ann.player.substr(0, 6));
    // Spaces at the ends are trimmed before the length is checked: Ann with 3 characters and the
    // name of 16 pass, ab fails with or without padding, and 17 is too long. The name with a zero
    // byte is given its length, or it would end at An.
    const struct {
        std::string given;
        std::string kept;  // empty: refused
    } cases[] = {
        {"Ann", "Ann"},
        {"  Ann Lee  ", "Ann Lee"},
        {"x_-9 Y", "x_-9 Y"},
        {"Sixteen_chars_ok", "Sixteen_chars_ok"},
        {"ab", ""},
        {"   ab   ", ""},
        {"Seventeen_chars_x", ""},
        {"'); DROP TABLE players;--", ""},
        {"Bob' OR '1'='1", ""},
        {"<script>", ""},
        {"<b>Ann</b>", ""},
        {"Ann&amp;", ""},
        {std::string("An\0n", 4), ""},
        {"Ann\tLee", ""},
        {"J\xc3\xbcrgen", ""},
    };
    // Carries the last accepted name from case to case, so that each refusal can be checked to
    // leave it in place.
    std::string current = before.json.value("name", "");
    unsigned logSeed = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        // The name travels with a log submission. Each case needs a fresh run and fresh bytes, or
        // the answer would be about a repeated run or log instead of the name.
        const Answer a = s.submit(ann, s.startRun(ann), randomBytes(100, ++logSeed), 5,
                                  "&name=" + percentEncoded(c.given));
        if (c.kept.empty()) {
            expectError(a, 400, "bad_name");
        } else {
            // The name is taken even though the log that came with it is refused, so the 422 here
            // means that the name passed.
            EXPECT_EQ(a.status, 422) << "named, then the log refused: " << a.body;
            current = c.kept;
        }
        const Answer shown = s.get("/v1/players/" + ann.player);
        EXPECT_EQ(shown.json.value("name", ""), current);
    }
    EXPECT_TRUE(s.get("/v1/players/" + ann.player).json.value("named", false));
}

TEST(ScoresApiTest, EachAddressHasItsBucketAndOnlyTheProxySaysWhoIsBehindIt) {
    // A burst of 3 with 60 a minute: three requests at once, then one more for each second.
    ScoresTestService s([](ScoresConfig& c) {
        c.addressBurst = 3;
        c.addressPerMinute = 60;
    });
    const std::map<std::string, std::string> forged = {{"X-Forwarded-For", "10.0.0.9"}};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s.get("/v1/top").status, 200);
    // No proxy is trusted: a forwarded header is no new address.
    expectError(s.get("/v1/top", forged), 429, "rate_limited");
    // The test moves the service's clock by hand. One second refills one request, so the first
    // call passes and the next is refused.
    s.setNow(s.now() + 1);
    EXPECT_EQ(s.get("/v1/top").status, 200);
    expectError(s.get("/v1/top"), 429, "rate_limited");

    ScoresTestService proxied([](ScoresConfig& c) {
        c.addressBurst = 2;
        c.addressPerMinute = 60;
        c.trustedProxy = "127.0.0.1";
    });
    const std::map<std::string, std::string> alice = {{"X-Forwarded-For", "10.0.0.1"}};
    // What a client writes before the proxy's own entry is the client's to invent.
    const std::map<std::string, std::string> bob = {{"X-Forwarded-For", "10.0.0.1, 10.0.0.2"}};
    for (int i = 0; i < 2; ++i) EXPECT_EQ(proxied.get("/v1/top", alice).status, 200);
    expectError(proxied.get("/v1/top", alice), 429, "rate_limited");
    for (int i = 0; i < 2; ++i) EXPECT_EQ(proxied.get("/v1/top", bob).status, 200);
    expectError(proxied.get("/v1/top", {{"X-Forwarded-For", "10.0.0.7, 10.0.0.2"}}), 429, "rate_limited");
}

TEST(ScoresApiTest, EachPlayerHasABucketOfTheirOwn) {
    // Only the player limit is set low, so the refusals below come from the player's bucket: two
    // runs at once, then one every ten seconds.
    ScoresTestService s([](ScoresConfig& c) {
        c.playerBurst = 2;
        c.playerPerMinute = 6;
    });
    const Identity ann = s.identity(), bob = s.identity();
    // Both requests of the burst go here, so the third one is refused while Bob, with a bucket of
    // his own, can still start a run.
    s.startRun(ann);
    s.startRun(ann);
    expectError(s.post("/v1/runs", "", ScoresTestService::auth(ann)), 429, "rate_limited");
    EXPECT_FALSE(s.startRun(bob).empty());
    // Six a minute: one more after ten seconds.
    s.setNow(s.now() + 10);
    EXPECT_FALSE(s.startRun(ann).empty());
    expectError(s.post("/v1/runs", "", ScoresTestService::auth(ann)), 429, "rate_limited");
    // A wrong secret spends nothing of the player's bucket.
    s.setNow(s.now() + 10);
    for (int i = 0; i < 3; ++i)
        expectError(s.post("/v1/runs", "", ScoresTestService::auth({ann.player, bob.secret})), 401,
                    "unauthorized");
    EXPECT_FALSE(s.startRun(ann).empty());
}

// An offline run has no nonce from the service, so its seed must follow from the player's id and a
// counter. The first log sent under a counter takes it for good, even if that log is refused or
// its run removed later.
TEST(ScoresApiTest, AnOfflineRunIsBoundToItsIdentityAndItsCounterIsNeverUsedTwice) {
    // No worker: the runs stay queued, so a second log could only replace a first by a fault.
    ScoresTestService s([](ScoresConfig& c) {
        c.verifiers[kBuild] = "/nonexistent/verifier";
        c.workers = 0;
    });
    const Identity ann = s.identity(), bob = s.identity();
    // The wave in the address is fixed at 5; only the player, the counter and the log change
    // between calls.
    const auto offline = [&](const Identity& who, uint64_t counter, const std::string& log) {
        return s.post("/v1/offline-runs/" + std::to_string(counter) + "/log?wave=5", log,
                      ScoresTestService::auth(who));
    };
    // Builds a log whose seed fits the player and counter. Another wave gives a different log with
    // the same fitting seed.
    const auto seeded = [](const Identity& who, uint64_t counter, uint32_t wave = 5) {
        return StandIns::log(kBuild, eng::OfflineSeed::derive(who.player, counter), wave);
    };
    const Answer first = offline(ann, 1, seeded(ann, 1));
    ASSERT_EQ(first.status, 202) << first.body;
    const std::string run = first.json.value("run", "");
    EXPECT_EQ(s.get("/v1/runs/" + run).json.value("state", ""), "queued");
    // The same log sent again, as after a lost answer, returns the run it already has with 200
    // instead of starting a second one.
    const Answer again = offline(ann, 1, seeded(ann, 1));
    EXPECT_EQ(again.status, 200) << again.body;
    EXPECT_EQ(again.json.value("run", ""), run);
    EXPECT_TRUE(again.json.value("duplicate", false));
    // The seed fits but the log differs, so this is a second game on a used counter. Here that is
    // an error, while an online run answers a second log with 200 and duplicate.
    expectError(offline(ann, 1, seeded(ann, 1, 9)), 409, "counter_used");
    // Bob's counter 1 is his own.
    EXPECT_EQ(offline(bob, 1, seeded(bob, 1)).status, 202);

    uint64_t online = 0;
    s.startRun(ann, &online);
    // Each case has a counter of its own from 2 to 5, because a refused log uses its counter up
    // and would turn the next answer into 409.
    const struct {
        const char* what;
        uint64_t counter;
        std::string log;
    } forged[] = {
        {"another player's seed", 2, seeded(bob, 2)},
        {"the seed of another counter", 3, seeded(ann, 4)},
        {"the seed of a run started online", 4, StandIns::log(kBuild, online)},
        {"no seed from outside", 5, StandIns::log(kBuild, 0)},
    };
    for (const auto& c : forged) {
        SCOPED_TRACE(c.what);
        const Answer a = offline(ann, c.counter, c.log);
        expectError(a, 422, "refused");
        EXPECT_EQ(a.json.value("message", ""),
                  "the log's seed does not come from the player's identity and counter");
        // The counter went to the refused run: the right log cannot take it now.
        expectError(offline(ann, c.counter, seeded(ann, c.counter)), 409, "counter_used");
    }
    // Nor once its run is removed.
    ASSERT_EQ(s.del("/v1/runs/" + run, ScoresTestService::auth(ann)).status, 200);
    expectError(offline(ann, 1, seeded(ann, 1)), 409, "counter_used");

    // Sent without the player's headers. The log is right for counter 6, so only the missing
    // identity can be the reason.
    expectError(s.post("/v1/offline-runs/6/log?wave=5", seeded(ann, 6)), 401, "unauthorized");
    // The last one has 19 digits and would still fit a signed 64-bit number, yet it is refused
    // like text that is no number.
    for (const char* counter : {"x", "-1", "1234567890123456789"})
        expectError(s.post(std::string("/v1/offline-runs/") + counter + "/log?wave=5", seeded(ann, 6),
                           ScoresTestService::auth(ann)),
                    404, "not_found");
    // Counter 6 is still free: the attempts above carried this same log but were turned away
    // before it was taken.
    EXPECT_EQ(offline(ann, 6, seeded(ann, 6)).status, 202) << "counters need not come in order";
    // Zero is a counter like any other, and it may come after higher ones.
    EXPECT_EQ(offline(ann, 0, seeded(ann, 0)).status, 202);
}

}  // namespace
