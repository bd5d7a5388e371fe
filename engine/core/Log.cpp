/*
 * Formats the arguments onto stderr and appends the newline, so formats need none.
 */
#include "engine/core/Log.h"

#include <cstdarg>
#include <cstdio>

namespace eng {

void log(const char* fmt, ...) {
    std::va_list args;
    va_start(args, fmt);
    std::vfprintf(stderr, fmt, args);
    va_end(args);
    std::fputc('\n', stderr);
}

}  // namespace eng
