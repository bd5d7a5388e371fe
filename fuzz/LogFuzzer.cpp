// libFuzzer target: the run log reader over any bytes. Nothing may crash, hang or read out of
// bounds; a log it accepts must say so with no reason, encode again to a log that reads back the
// same, and one it refuses must give a reason.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/runlog/RunLogReader.h"
#include "engine/runlog/RunLogWriter.h"

namespace {

void require(bool holds) {
    if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::RunLog log;
    std::string why;
    if (!eng::RunLogReader::read(data, size, log, why)) {
        require(!why.empty() && log.sessions.empty());
        return 0;
    }
    require(why.empty());
    const std::vector<uint8_t> again = eng::RunLogWriter::encode(log);
    eng::RunLog reread;
    require(eng::RunLogReader::read(again.data(), again.size(), reread, why));
    require(reread == log);
    return 0;
}
