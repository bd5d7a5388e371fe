#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>

namespace eng {

namespace {
LogSink sink = nullptr;
}  // namespace

void setLogSink(LogSink s) { sink = s; }

void log(const char* fmt, ...) {
    std::va_list args;
    va_start(args, fmt);
    if (sink != nullptr) {
        char line[1024];
        std::vsnprintf(line, sizeof line, fmt, args);
        sink(line);
    } else {
        std::vfprintf(stderr, fmt, args);
        std::fputc('\n', stderr);
    }
    va_end(args);
}

}  // namespace eng
