#include "engine/platform/android/AndroidLog.h"

#include <android/log.h>

#include "engine/base/Log.h"

namespace eng {

namespace {

const char* logTag = "engine";

void toAndroidLog(const char* line) { __android_log_write(ANDROID_LOG_INFO, logTag, line); }

}  // namespace

void installAndroidLog(const char* tag) {
    logTag = tag;
    setLogSink(toAndroidLog);
}

}  // namespace eng
