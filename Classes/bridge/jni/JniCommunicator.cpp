// The calling convention over real JNI: the Android build and the JNI tests compile this file in place
// of the native stand-in.

#include <vector>

#include "bridge/Communicator.h"
#include "bridge/ReplayWatch.h"
#include "bridge/jni/JniHelper.h"
#include "engine/Engine.h"

void Communicator::callAndroidStaticFunc(char* methodName, const char* signature, JavaCallBody body,
                                         const std::string& classPath) {
    // The platform's services and screens are the player's: a watched replay's calls (a score, an
    // unlock, a leaderboard) never reach them, and get the caller's answer for none.
    if (ReplayWatch::isReplaying()) return;
    JniMethodInfo info;
    if (!JniHelper::getStaticMethodInfo(info, classPath.c_str(), methodName, signature)) {
        eng::log("JNI Call ( Func : %s ) Fail !", methodName ? methodName : "");
        return;
    }
    body(&info);
}

JavaCallBody Communicator::staticCall(std::vector<JavaArg> args, int* result) {
    return [args = std::move(args), result](void* record) {
        JniMethodInfo& info = *static_cast<JniMethodInfo*>(record);
        JNIEnv* env = info.env;

        std::vector<jvalue> values(args.size());
        std::vector<jobject> locals;
        for (size_t i = 0; i < args.size(); ++i) {
            if (const int* n = std::get_if<int>(&args[i])) {
                values[i].i = static_cast<jint>(*n);
            } else {
                jstring text = JniHelper::newString(env, std::get<std::string>(args[i]));
                values[i].l = text;
                locals.push_back(text);
            }
        }

        Communicator::recordCall(info.classPath, info.method, args);
        jint value = 0;
        if (info.returnType == 'I')
            value = env->CallStaticIntMethodA(info.classID, info.methodID, values.data());
        else
            env->CallStaticVoidMethodA(info.classID, info.methodID, values.data());
        // A Java method must not let an exception escape; if one does, it is logged and cleared here
        // so the game's next Java call does not run with an exception pending, and its result is not
        // taken.
        if (JniHelper::clearException(env))
            eng::log("JNI Call ( Func : %s ) threw", info.method.c_str());
        else if (result != nullptr && info.returnType == 'I')
            *result = static_cast<int>(value);

        // The render thread may be a native thread that never returns to Java, so the strings are
        // released here instead of piling up in its local reference table.
        for (jobject local : locals) env->DeleteLocalRef(local);
        env->DeleteLocalRef(info.classID);
    };
}
