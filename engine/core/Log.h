// printf-style logging to the platform's log (standard error on desktop and headless).
#pragma once

namespace eng {

void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace eng
