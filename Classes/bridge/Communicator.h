// The one way the game calls a static method of the application's Java side.
//
// A bridge operation names the method (class path, method name, JNI signature) and hands over an
// operation body that captures the arguments by value. callAndroidStaticFunc looks the method up; when
// it is found the body runs with a pointer to the lookup's method-info record and performs the call,
// otherwise the failure is logged and the body never runs. The bodies are built by staticCall() from
// plain argument values, so every bridge operation is the same code whichever Java side answers: real
// JNI on Android and in the JNI tests (bridge/jni/), or the native stand-in (bridge/native/) on desktop,
// web and headless. The build links exactly one of the two.
//
// Every call that reaches the Java side is recorded with the engine time, the latest kCallRecordLimit
// of them (a long run repeats an unlock every wave); the headless dump's `java` list reports that
// record.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <variant>
#include <vector>

// A Java argument: an int or a text (texts travel as UTF-8 and are handed to Java losslessly).
using JavaArg = std::variant<int, std::string>;

// One call that reached the Java side.
struct JavaCall {
    double t = 0;
    std::string className;  // full class path, "com/hollin/talvex/GSCommunicator"
    std::string method;
    std::vector<JavaArg> args;
};

// Receives a pointer to the method-info record of the Java side that answers.
using JavaCallBody = std::function<void(void*)>;

class Communicator {
public:
    static constexpr const char* kPackagePath = "com/hollin/talvex";

    // Looks up the static method and runs `body` on it; logs "JNI Call ( Func : %s ) Fail !" and skips
    // the body when it is missing.
    static void callAndroidStaticFunc(char* methodName, const char* signature, JavaCallBody body,
                                      const std::string& classPath);

    // A body that calls the method with `args`; when `result` is given, the method's int return value
    // is stored there (the signature must then return I). Both Java sides implement it.
    static JavaCallBody staticCall(std::vector<JavaArg> args, int* result = nullptr);

    // Convenience for the bridges: the method name is copied into a modifiable buffer, as the calling
    // convention takes it. Returns the int result, or `fallback` when nothing answered or the method
    // returns nothing.
    static int callStatic(const std::string& classPath, const std::string& method, const char* signature,
                          std::vector<JavaArg> args, int fallback = 0);

    static constexpr size_t kCallRecordLimit = 512;
    // The latest calls that reached the Java side since launch (or the last clearCalls()), oldest
    // first.
    static const std::deque<JavaCall>& calls();
    static void clearCalls();
    // Called by the Java side's call path when a call has been made.
    static void recordCall(const std::string& classPath, const std::string& method,
                           std::vector<JavaArg> args);

    // The signature's return type, 'V', 'I', ...: the letter after ')'.
    static char returnType(const char* signature);
};
