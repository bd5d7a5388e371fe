// Runs one build's verifier on one log as a program of its own: forked and executed without a
// shell, in its own process group, under limits of address space and CPU time and a wall-clock
// deadline, with nothing of the service's open but the pipes it answers on and none of its
// environment (a database password, say) but PATH, the C locale and TMPDIR. Its answer is the last
// lines it prints: "wave N", "best N", "store HEX"; a verifier that exits with a failure says why on
// its last line of errors that starts with its own name ("talvex: why"), or else its last one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct VerifierLimits {
    int wallSeconds = 60;
    int cpuSeconds = 60;
    size_t memoryBytes = 0;  // 0: no address-space limit
};

struct VerifierAnswer {
    bool ok = false;
    std::string reason;  // when not ok
    // Killed by someone else (an operator, the kernel's OOM killer): no verdict on the run at all.
    bool unjudged = false;
    int64_t wave = 0;
    int64_t best = 0;
    std::string store;
};

class VerifierRunner {
public:
    static constexpr size_t kMaxOutput = 64 << 10;
    static VerifierAnswer run(const std::string& program, const std::string& logPath,
                              const VerifierLimits& limits);
    // Reads the verifier's stdout; false when a line is missing or malformed.
    static bool parse(const std::string& out, VerifierAnswer& answer);
};
