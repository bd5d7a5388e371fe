// The native entry of the Android build: the Java VM loads the game's library and hands over the VM,
// through which the bridges reach the application's Java classes on the render thread.

#include <jni.h>

#include "bridge/jni/JniHelper.h"

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    JniHelper::setJavaVM(vm);
    return JNI_VERSION_1_6;
}
