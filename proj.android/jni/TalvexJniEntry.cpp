// The native entry of the Android library: when the host's Java VM loads it, the VM is handed to the
// game's bridges (the application's Java classes) and to the engine (its host's classes), the Android
// backend is installed, and the game's application delegate is handed to it. The host's first surface
// then launches the game.

#include <jni.h>

#include <memory>

#include "bridge/jni/JniHelper.h"
#include "engine/Engine.h"
#include "engine/platform/android/AndroidJava.h"
#include "engine/platform/android/AndroidLog.h"
#include "engine/platform/android/AndroidPlatform.h"
#include "scenes/AppDelegate.h"

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    eng::installAndroidLog(AppDelegate::kViewTitle);
    JniHelper::setJavaVM(vm);
    eng::AndroidJava::setJavaVM(vm);
    eng::Platform::install(std::make_unique<eng::AndroidPlatform>());
    // Lives as long as the process: an activity made again later finds the same game.
    static auto* app = new AppDelegate;
    eng::Platform::get().run(*app);
    return JNI_VERSION_1_6;
}
