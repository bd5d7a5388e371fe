// The engine's log lines go to Android's log under the app's tag, where logcat shows them.
#pragma once

namespace eng {

// `tag` must outlive the process's logging (a string literal).
void installAndroidLog(const char* tag);

}  // namespace eng
