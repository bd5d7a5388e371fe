#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace eng {

namespace {
LogSink sink = nullptr;

// The whole formatted line, however long: measured first, then written into a string of that size.
std::string format(const char* fmt, std::va_list args) {
    std::va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, fmt, measure);
    va_end(measure);
    if (length <= 0) return {};
    std::string line(static_cast<size_t>(length), '\0');
    std::vsnprintf(line.data(), line.size() + 1, fmt, args);
    return line;
}
}  // namespace

void setLogSink(LogSink s) { sink = s; }

void log(const char* fmt, ...) {
    std::va_list args;
    va_start(args, fmt);
    if (sink != nullptr) {
        const std::string line = format(fmt, args);
        sink(line.c_str());
    } else {
        std::vfprintf(stderr, fmt, args);
        std::fputc('\n', stderr);
    }
    va_end(args);
}

}  // namespace eng
