// printf-style logging to the platform's log (standard error on desktop and headless).
#pragma once

namespace eng {

void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Where formatted lines go instead of standard error (a platform's own log); null restores it.
using LogSink = void (*)(const char* line);
void setLogSink(LogSink sink);

}  // namespace eng
