#include "engine/platform/android/AndroidLog.h"

#include <android/log.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/base/Log.h"

namespace eng {

namespace {

const char* logTag = "engine";

// The system log keeps at most about 4 KB of one entry; a longer line goes out in pieces of this
// many bytes, in order, so that its end (the path's file name, the cause) is not lost.
constexpr size_t kEntryBytes = 4000;

void toAndroidLog(const char* line) {
    const size_t length = std::strlen(line);
    if (length <= kEntryBytes) {
        __android_log_write(ANDROID_LOG_INFO, logTag, line);
        return;
    }
    for (size_t at = 0; at < length; at += kEntryBytes) {
        const std::string piece(line + at, std::min(kEntryBytes, length - at));
        __android_log_write(ANDROID_LOG_INFO, logTag, piece.c_str());
    }
}

}  // namespace

void installAndroidLog(const char* tag) {
    logTag = tag;
    setLogSink(toAndroidLog);
}

}  // namespace eng
