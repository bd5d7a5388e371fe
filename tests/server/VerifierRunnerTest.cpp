// How the service hears a verifier program: its answer read from the lines it prints, its refusal
// from its last line of errors, and every way it can go wrong (a hang, a crash, CPU or memory
// beyond its limits, garbage, no program) a reason of its own. The verifiers here are the tests' own
// stand-ins, small shell scripts; the product only ever runs a build's `talvex --verify`.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "VerifierRunner.h"
#include "server/StandIns.h"
#include "support/Subprocess.h"

namespace {

TEST(VerifierRunnerTest, EachOutcomeIsReadOrNamed) {
    TempDir dir;
    dir.write("run.log", "log");
    const VerifierLimits limits{5, 5, 0};
    const struct {
        const char* what;
        std::string script;
        bool ok;
        std::string reason;
    } cases[] = {
        {"an answer",
         "[ \"$1\" = --verify ] && [ -f \"$2\" ] || exit 9\nprintf 'wave 31\\nbest 40\\nstore 00ff\\n'", true,
         ""},
        {"none of the service's environment",
         "[ -z \"$PGPASSWORD\" ] && [ \"$PATH\" = /usr/bin:/bin ] || exit 9; printf 'wave 1\\nbest 1\\nstore "
         "0\\n'",
         true, ""},
        {"an answer after other lines", "echo starting; printf 'wave 2\\nbest 2\\nstore 01\\n'", true, ""},
        {"a refusal", "echo noise >&2; echo 'the log does not replay: edited inputs' >&2; exit 1", false,
         "the log does not replay: edited inputs"},
        {"a refusal in its own name, logs after it",
         "echo 'verifier: the log does not replay: edited inputs' >&2; echo 'closing the store' >&2; exit 1",
         false, "the log does not replay: edited inputs"},
        {"a silent refusal", "exit 3", false, "the verifier refused the log"},
        {"garbage", "echo 'wave lots'", false, "the verifier's answer cannot be read"},
        {"a line missing", "printf 'wave 2\\nbest 2\\n'", false, "the verifier's answer cannot be read"},
        {"a crash", "kill -SEGV $$", false, "the verifier stopped on signal 11"},
        {"a hang", "exec sleep 30", false, "the verifier ran past its time limit"},
    };
    setenv("PGPASSWORD", "not-for-the-verifier", 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string program = StandIns::verifier(dir, "verifier", c.script);
        const VerifierAnswer a = VerifierRunner::run(program, dir.file("run.log"), {2, 5, 0});
        EXPECT_EQ(a.ok, c.ok) << a.reason;
        EXPECT_EQ(a.reason, c.reason);
    }
    const VerifierAnswer a =
        VerifierRunner::run(StandIns::verifier(dir, "v2", "printf 'wave 31\\nbest 40\\nstore 00ff\\n'"),
                            dir.file("run.log"), limits);
    EXPECT_EQ(a.wave, 31);
    EXPECT_EQ(a.best, 40);
    EXPECT_EQ(a.store, "00ff");
    unsetenv("PGPASSWORD");
    EXPECT_EQ(VerifierRunner::run(dir.file("no-such-verifier"), dir.file("run.log"), limits).reason,
              "the verifier cannot be run");
}

TEST(VerifierRunnerTest, AHangIsStoppedWithEverythingItStarted) {
    TempDir dir;
    // The child keeps the pipe open: unless its whole group is stopped, the read would wait for it.
    const std::string program = StandIns::verifier(dir, "verifier", "sleep 30 & sleep 30");
    const auto start = std::chrono::steady_clock::now();
    const VerifierAnswer a = VerifierRunner::run(program, dir.file("run.log"), {1, 5, 0});
    EXPECT_EQ(a.reason, "the verifier ran past its time limit");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

TEST(VerifierRunnerTest, CpuAndMemoryLimitsHold) {
    TempDir dir;
    const VerifierAnswer spin = VerifierRunner::run(StandIns::verifier(dir, "spin", "while :; do :; done"),
                                                    dir.file("run.log"), {30, 1, 0});
    EXPECT_EQ(spin.reason, "the verifier ran past its CPU limit");
    EXPECT_FALSE(spin.unjudged) << "its own limit is a verdict on the run";
    // 64 MiB of address space: a shell asking for far more fails to get it and says so.
    const VerifierAnswer big = VerifierRunner::run(
        StandIns::verifier(
            dir, "big",
            "x=$(head -c 200000000 /dev/zero | tr '\\0' a) || exit 1; printf 'wave 1\\nbest 1\\nstore 0\\n'"),
        dir.file("run.log"), {30, 30, size_t{64} << 20});
    EXPECT_FALSE(big.ok) << "the script answers if it got the memory";
}

// Killed by someone else, a verifier says nothing about the run; killed by its own limits or its
// own crash, it does.
TEST(VerifierRunnerTest, AVerifierKilledFromOutsideJudgesNothing) {
    TempDir dir;
    const VerifierLimits limits{10, 10, 0};
    const VerifierAnswer killed =
        VerifierRunner::run(StandIns::verifier(dir, "killed", "kill -KILL $$"), dir.file("run.log"), limits);
    EXPECT_FALSE(killed.ok);
    EXPECT_TRUE(killed.unjudged) << killed.reason;
    const VerifierAnswer crashed =
        VerifierRunner::run(StandIns::verifier(dir, "crashed", "kill -SEGV $$"), dir.file("run.log"), limits);
    EXPECT_FALSE(crashed.unjudged);
    const VerifierAnswer hung = VerifierRunner::run(StandIns::verifier(dir, "hung", "exec sleep 30"),
                                                    dir.file("run.log"), {1, 10, 0});
    EXPECT_FALSE(hung.unjudged) << "the service's own kill at the deadline is a verdict";
}

}  // namespace
