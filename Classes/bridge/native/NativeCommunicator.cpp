// The calling convention answered by the native stand-in of the Java side (NativeJavaSide).

#include "bridge/Communicator.h"
#include "bridge/native/NativeJavaSide.h"
#include "engine/Engine.h"

// The record lives on this stack frame, so the body must be done with it when it returns. When the
// lookup fails the body does not run, and the caller's result keeps the value it had.
void Communicator::callAndroidStaticFunc(char* methodName, const char* signature, JavaCallBody body,
                                         const std::string& classPath) {
    NativeMethodInfo info;
    if (methodName == nullptr || signature == nullptr ||
        !NativeJavaSide::getStaticMethodInfo(info, classPath, methodName, signature)) {
        eng::log("JNI Call ( Func : %s ) Fail !", methodName ? methodName : "");
        return;
    }
    body(&info);
}

// The returned body owns its arguments but only borrows `result`, which must stay valid until the
// body has run.
JavaCallBody Communicator::staticCall(std::vector<JavaArg> args, int* result) {
    return [args = std::move(args), result](void* record) {
        auto* info = static_cast<NativeMethodInfo*>(record);
        // Checked before recording and calling, since the handlers read arguments by fixed
        // position and type.
        if (!NativeJavaSide::argsMatch(info->signature, args)) {
            eng::log("Native Java side: arguments do not fit %s%s", info->method.c_str(),
                     info->signature.c_str());
            return;
        }
        Communicator::recordCall(info->classPath, info->method, args);
        int value = info->handler(args);
        // Handlers of void methods return 0, so a non-null result receives 0 from them.
        if (result != nullptr) *result = value;
    };
}
