// The platform's JNI method lookup for the Java calls: keeps the process's Java VM, gives the JNI
// environment of the calling thread (attaching it when needed), and finds a static method by class
// path, name and signature. A missing class, method or signature leaves a pending Java error behind;
// the lookup clears it and logs what was missing, so the next call starts clean.
//
// Only the Android build and the JNI tests compile this folder.
#pragma once

#include <jni.h>

#include <string>

// What the lookup fills for a found static method; the operation body deletes classID when done.
// The names are kept for the call record and the log.
struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;
    char returnType = 'V';
    std::string classPath;
    std::string method;
};

class JniHelper {
public:
    // Set once, from JNI_OnLoad on Android or by the process that created the VM.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
    // The calling thread's environment; null when there is no VM or the thread cannot attach.
    static JNIEnv* getEnv();

    static bool getStaticMethodInfo(JniMethodInfo& info, const char* classPath, const char* method,
                                    const char* signature);

    // A Java string with exactly the characters of the UTF-8 text (through UTF-16, since the JNI's
    // own UTF-8 entry point reads modified UTF-8 and would mangle characters outside the BMP).
    // Malformed bytes become U+FFFD.
    static jstring newString(JNIEnv* env, const std::string& utf8);
    static std::u16string utf8ToUtf16(const std::string& utf8);
    // Logs and clears a pending Java exception; true when there was one.
    static bool clearException(JNIEnv* env);
};
