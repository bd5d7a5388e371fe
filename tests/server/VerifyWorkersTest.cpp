// The workers' side of a verification that never finished: a verifier killed from outside (an
// operator's kill -9, the kernel's OOM killer) leaves its run queued again instead of failed, and the
// next verifier lists it.
#include <gtest/gtest.h>

#include <filesystem>

#include "server/ScoresTestService.h"
#include "server/StandIns.h"

namespace {

constexpr const char* kBuild = "scores-workers-build";

TEST(VerifyWorkersTest, ARunWhoseVerifierWasKilledFromOutsideIsVerifiedAgain) {
    TempDir dir;
    // Killed the first time it runs, as a kill -9 from outside would; it answers the second time.
    const std::string verifier = StandIns::verifier(dir, "once-killed",
                                                    "if [ ! -e \"$0.ran\" ]; then : > \"$0.ran\"; kill -KILL "
                                                    "$$; fi; printf 'wave 5\\nbest 5\\nstore 00\\n'");
    ScoresTestService s([&](ScoresConfig& c) { c.verifiers[kBuild] = verifier; });
    const Identity ann = s.identity();
    uint64_t seed = 0;
    const std::string run = s.startRun(ann, &seed);
    ASSERT_EQ(s.submit(ann, run, StandIns::log(kBuild, seed), 5).status, 202);
    const Answer judged = s.judged(run);
    EXPECT_EQ(judged.json.value("state", ""), "verified") << judged.body;
    EXPECT_TRUE(std::filesystem::exists(dir.file("once-killed.ran")))
        << "the first verifier ran and was killed";
}

}  // namespace
