// Decodes a run log from bytes nobody vouches for (a store's table, a file, a submission). A log
// that is damaged, cut inside a chunk, out of order or beyond RunLogLimits is no log: read() says
// why and leaves nothing half-read behind. It never trusts a length or a count before it has the
// bytes to back it, so a hostile log costs at most its own size in time and a bounded memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/runlog/RunLog.h"

namespace eng {

class RunLogReader {
public:
    // True with the whole log in `out`; false with the reason in `why` and `out` empty.
    static bool read(const uint8_t* data, size_t size, RunLog& out, std::string& why);
    static bool read(const std::string& bytes, RunLog& out, std::string& why) {
        return read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out, why);
    }
};

}  // namespace eng
