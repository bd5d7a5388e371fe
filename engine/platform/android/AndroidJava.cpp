/*
 * Keeps the process's Java VM and a cache of host classes, and wraps the JNI calls that the rest
 * of the Android code makes. setJavaVM must come first: until then env() gives null, and the class
 * and method lookups fail with it. Failed lookups clear their Java exception, so the caller can go
 * on making JNI calls and need only test for null.
 */
#include "engine/platform/android/AndroidJava.h"

#include <map>

#include "engine/base/Log.h"

namespace eng {

namespace {

JavaVM* vm = nullptr;

std::map<std::string, jclass>& classes() {
    static std::map<std::string, jclass> found;
    return found;
}

}  // namespace

void AndroidJava::setJavaVM(JavaVM* javaVm) { vm = javaVm; }

JavaVM* AndroidJava::javaVM() { return vm; }

JNIEnv* AndroidJava::env() {
    if (vm == nullptr) return nullptr;
    void* env = nullptr;
    jint status = vm->GetEnv(&env, JNI_VERSION_1_6);
    // Only a detached thread is attached; another error, such as an unsupported JNI version, gives
    // null.
    if (status == JNI_EDETACHED) {
        if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
    } else if (status != JNI_OK) {
        return nullptr;
    }
    return static_cast<JNIEnv*>(env);
}

jclass AndroidJava::findClass(const char* classPath) {
    // Only classes that were found are cached, so a missing one is searched for and logged again
    // on each call.
    auto it = classes().find(classPath);
    if (it != classes().end()) return it->second;
    JNIEnv* e = env();
    if (e == nullptr) return nullptr;
    jclass local = e->FindClass(classPath);
    if (local == nullptr) {
        clearException(e, classPath);
        log("host class %s not found", classPath);
        return nullptr;
    }
    // FindClass gives a local reference, which dies when the native method returns. The cache owns
    // the global one, so callers must not delete it.
    auto global = static_cast<jclass>(e->NewGlobalRef(local));
    e->DeleteLocalRef(local);
    classes()[classPath] = global;
    return global;
}

jmethodID AndroidJava::staticMethod(jclass cls, const char* name, const char* signature) {
    JNIEnv* e = env();
    if (e == nullptr || cls == nullptr) return nullptr;
    jmethodID id = e->GetStaticMethodID(cls, name, signature);
    if (id == nullptr) {
        clearException(e, name);
        log("host method %s%s not found", name, signature);
    }
    return id;
}

jstring AndroidJava::newString(JNIEnv* env, const std::string& utf8) {
    // Asset paths and folders are plain ASCII, for which the JNI's modified UTF-8 is exact.
    return env->NewStringUTF(utf8.c_str());
}

std::string AndroidJava::toString(JNIEnv* env, jstring text) {
    if (text == nullptr) return {};
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (chars == nullptr) return {};
    // Copied before the release, after which chars is no longer valid.
    std::string out(chars);
    env->ReleaseStringUTFChars(text, chars);
    return out;
}

bool AndroidJava::clearException(JNIEnv* env, const char* what) {
    if (env == nullptr || !env->ExceptionCheck()) return false;
    // Describing comes before clearing, since afterwards there is no exception left to print.
    env->ExceptionDescribe();
    env->ExceptionClear();
    log("host call %s threw", what);
    return true;
}

}  // namespace eng
