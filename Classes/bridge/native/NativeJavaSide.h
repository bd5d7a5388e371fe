// The native stand-in of the application's Java side, used on desktop, web and headless. It answers
// the same static methods, with the same signatures, as the Java classes do on the device, and does
// the least real thing for each: opens an address in the user's browser, shows a toast in the running
// scene, keeps the shared screenshot and says where it is, quits on the menu's back key, and runs a
// local game service (NativeGameService) for the leaderboard and the achievements.
//
// Like a JNI lookup, a method is found only under its exact class path, name and signature, and a
// call whose arguments do not fit the signature is refused instead of being guessed at.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "bridge/Communicator.h"

// What the stand-in's lookup fills for a found method: the record the operation body receives.
struct NativeMethodInfo {
    std::string classPath;
    std::string method;
    std::string signature;
    std::function<int(const std::vector<JavaArg>&)> handler;
};

class NativeJavaSide {
public:
    // Finds the static method; false when the class, the method or the signature is unknown.
    static bool getStaticMethodInfo(NativeMethodInfo& info, const std::string& classPath,
                                    const std::string& method, const std::string& signature);
    // Whether `args` are exactly the parameters of `signature` (ints and strings only).
    static bool argsMatch(const std::string& signature, const std::vector<JavaArg>& args);

    // Seconds a toast stays on screen.
    static constexpr float kToastSeconds = 2.5f;
    static void showToast(const std::string& text);
};
