// The one JVM of the JNI test process (a second JNI_CreateJavaVM fails), started before the first test
// with the jar of our Java side test classes, and helpers to read back what those classes received.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

class JavaVmEnvironment {
public:
    // Starts the JVM and hands it to the bridge; false with a reason when it cannot start.
    static bool start(std::string& error);
    static void stop();
    static JNIEnv* env();

    // Calls a static method of com/hollin/talvex/<cls>; fails the test on a missing method.
    static void callVoid(const char* cls, const char* method, const char* signature, ...);
    static int callInt(const char* cls, const char* method, const char* signature, ...);

    // Every call the Java test classes recorded: method name, then the arguments as received.
    static std::vector<std::vector<std::u16string>> javaCalls();
    static void resetJavaSide();
};

// UTF-16 of a plain ASCII text (each byte widened), for comparing with what Java received.
std::u16string ascii16(const std::string& text);
