/*
 * Builds a minimal run log in memory and encodes it to a byte string, and writes shell scripts
 * that can be started like any program.
 */
#include "server/StandIns.h"

#include <sys/stat.h>

#include <vector>

#include "engine/runlog/RunLogWriter.h"

namespace StandIns {

std::string log(const std::string& commit, uint64_t seed, uint32_t wave) {
    eng::RunLog log;
    log.build.commit = commit;
    log.sessions.push_back(
        {seed, "start", {eng::FrameRun{1.0f / 60, 10, 10}, eng::Checkpoint{10, 10, wave, 0, 0}}});
    log.ended = true;
    log.finalWave = wave;
    const std::vector<uint8_t> bytes = eng::RunLogWriter::encode(log);
    return {bytes.begin(), bytes.end()};
}

std::string verifier(const TempDir& dir, const std::string& name, const std::string& body) {
    dir.write(name, "#!/bin/sh\n" + body + "\n");
    // The script is started by its path, so it needs execute permission besides its #! line.
    chmod(dir.file(name).c_str(), 0755);
    return dir.file(name);
}

}  // namespace StandIns
