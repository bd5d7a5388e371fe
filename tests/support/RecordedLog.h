// A run recorded by the driver for the tests of its log, and the check that a changed copy of its
// log verifies, or is refused with a reason, as a case expects.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/runlog/RunLog.h"
#include "support/Subprocess.h"

struct RecordedLog {
    TempDir dir;
    RunResult result;
    eng::RunLog log;
    // The digest of the store the run left, as the verifier prints it.
    std::string storeDigest;
    // Why the run could not be recorded here; empty when it was.
    std::string skip;

    // Reads the log the run wrote to `logFile` and the digest of the store at `store`.
    void readBack(const std::string& logFile, const std::string& store);
};

// The digest of a store file as the verifier prints it (16 hexadecimal digits).
std::string storeDigestOf(const std::string& store);

struct LogChange {
    const char* name;
    std::function<void(std::vector<eng::LogRecord>&)> change;
    // Empty: the log replays to the store the run left; otherwise the start of the refusal's reason.
    const char* reason;
};

// Verifies the recorded log with the change made, re-encoded with right checksums as a forger would.
void expectVerify(const RecordedLog& recorded, const LogChange& c);
