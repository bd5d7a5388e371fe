// The engine's way into the host's Java classes: the process's Java VM, the environment of the GL
// thread, and static calls on classes of the engine's own Java package (com/hollin/engine).
//
// Classes are looked up once, from a native method the host called (so the application's class
// loader finds them), and kept as global references: a thread the VM attached itself would see only
// the system classes.
#pragma once

#include <jni.h>

#include <string>

namespace eng {

class AndroidJava {
public:
    // Set once, from JNI_OnLoad.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* javaVM();
    // The calling thread's environment (attached when needed); null without a VM.
    static JNIEnv* env();

    // A global reference to the class at `classPath`, found once; null (logged) when it is missing.
    static jclass findClass(const char* classPath);
    // The static method, or null (logged) when the class lacks it.
    static jmethodID staticMethod(jclass cls, const char* name, const char* signature);

    // A Java string of the UTF-8 text; the caller deletes the local reference.
    static jstring newString(JNIEnv* env, const std::string& utf8);
    static std::string toString(JNIEnv* env, jstring text);
    // Logs and clears a Java exception that a host method let escape; true when there was one.
    static bool clearException(JNIEnv* env, const char* what);
};

}  // namespace eng
