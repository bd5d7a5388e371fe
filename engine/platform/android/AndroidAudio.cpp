/*
 * Plays sound by calling static methods of a host Java class through JNI. installAndroidAudio
 * builds the object, has open() resolve the class and its method IDs, and hands it to Audio only
 * if they all resolve, so the playing methods use class_ and m_ without checking them. A call
 * fetches the thread's environment, passes a path as a temporary Java string, and clears a Java
 * exception before it trusts a result. Without an environment a call does nothing, and those with
 * a result give false or 0.
 */
#include "engine/platform/android/AndroidAudio.h"

#include <memory>

#include "engine/base/Files.h"
#include "engine/base/Log.h"
#include "engine/platform/android/AndroidJava.h"

namespace eng {

namespace {

constexpr const char* kAudioClass = "com/hollin/engine/EngineAudio";

}  // namespace

bool AndroidAudio::open() {
    class_ = AndroidJava::findClass(kAudioClass);
    if (class_ == nullptr) return false;
    auto find = [this](const char* name, const char* signature) {
        return AndroidJava::staticMethod(class_, name, signature);
    };
    m_ = {find("playMusic", "(Ljava/lang/String;Z)Z"),
          find("pauseMusic", "()V"),
          find("resumeMusic", "()V"),
          find("stopMusic", "(Z)V"),
          find("isMusicPlaying", "()Z"),
          find("playEffect", "(Ljava/lang/String;ZFFF)I"),
          find("preloadEffect", "(Ljava/lang/String;)V"),
          find("unloadEffect", "(Ljava/lang/String;)V"),
          find("stopAllEffects", "()V"),
          find("pauseOutput", "()V"),
          find("resumeOutput", "()V")};
    // Checked only after all the lookups, so that the log names every missing method and not just
    // the first.
    for (jmethodID id :
         {m_.playMusic, m_.pauseMusic, m_.resumeMusic, m_.stopMusic, m_.isMusicPlaying, m_.playEffect,
          m_.preloadEffect, m_.unloadEffect, m_.stopAllEffects, m_.pauseOutput, m_.resumeOutput})
        if (id == nullptr) return false;
    return true;
}

void AndroidAudio::callVoid(jmethodID method, const char* what) const {
    JNIEnv* env = AndroidJava::env();
    if (env == nullptr) return;
    env->CallStaticVoidMethod(class_, method);
    AndroidJava::clearException(env, what);
}

void AndroidAudio::callWithPath(jmethodID method, const std::string& path, const char* what) const {
    JNIEnv* env = AndroidJava::env();
    if (env == nullptr) return;
    jstring file = AndroidJava::newString(env, Files::assetPath(path));
    env->CallStaticVoidMethod(class_, method, file);
    AndroidJava::clearException(env, what);
    // Deleted at once, as local references otherwise pile up until the native method that led here
    // returns to Java.
    env->DeleteLocalRef(file);
}

void AndroidAudio::playMusic(const std::string& path, bool loop) {
    JNIEnv* env = AndroidJava::env();
    if (env == nullptr) return;
    jstring file = AndroidJava::newString(env, Files::assetPath(path));
    jboolean started = env->CallStaticBooleanMethod(class_, m_.playMusic, file, jboolean(loop));
    bool threw = AndroidJava::clearException(env, "playMusic");
    env->DeleteLocalRef(file);
    // After an exception the returned value means nothing, so a start is recorded only if the host
    // said true and threw nothing.
    if (started && !threw)
        recordStart("music", path);
    else
        log("music %s could not start", path.c_str());
}

void AndroidAudio::pauseMusic() { callVoid(m_.pauseMusic, "pauseMusic"); }

void AndroidAudio::resumeMusic() { callVoid(m_.resumeMusic, "resumeMusic"); }

void AndroidAudio::stopMusic(bool releaseData) {
    JNIEnv* env = AndroidJava::env();
    if (env == nullptr) return;
    env->CallStaticVoidMethod(class_, m_.stopMusic, jboolean(releaseData));
    AndroidJava::clearException(env, "stopMusic");
}

bool AndroidAudio::isMusicPlaying() const {
    JNIEnv* env = AndroidJava::env();
    if (env == nullptr) return false;
    jboolean playing = env->CallStaticBooleanMethod(class_, m_.isMusicPlaying);
    // clearException stands first so that && cannot skip it: a pending exception is cleared even
    // when the value reads false.
    return !AndroidJava::clearException(env, "isMusicPlaying") && playing;
}

unsigned AndroidAudio::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    JNIEnv* env = AndroidJava::env();
    if (env == nullptr) return 0;
    jstring file = AndroidJava::newString(env, Files::assetPath(path));
    jint id = env->CallStaticIntMethod(class_, m_.playEffect, file, jboolean(loop), pitch, pan, gain);
    bool threw = AndroidJava::clearException(env, "playEffect");
    env->DeleteLocalRef(file);
    // 0 means that nothing plays. A negative id must be caught before the cast, which would turn
    // -1 into 4294967295, seemingly a valid handle.
    if (threw || id <= 0) return 0;
    recordStart("effect", path);
    return unsigned(id);
}

void AndroidAudio::preloadEffect(const std::string& path) {
    callWithPath(m_.preloadEffect, path, "preloadEffect");
}

void AndroidAudio::unloadEffect(const std::string& path) {
    callWithPath(m_.unloadEffect, path, "unloadEffect");
}

void AndroidAudio::stopAllEffects() { callVoid(m_.stopAllEffects, "stopAllEffects"); }

void AndroidAudio::pauseOutput() { callVoid(m_.pauseOutput, "pauseOutput"); }

void AndroidAudio::resumeOutput() { callVoid(m_.resumeOutput, "resumeOutput"); }

void installAndroidAudio() {
    auto audio = std::make_unique<AndroidAudio>();
    // On failure the half-filled object is destroyed here and the Audio already in place stays.
    if (audio->open())
        Audio::install(std::move(audio));
    else
        log("the host's audio class does not answer: the game is silent");
}

// The cast gives null while another Audio is installed; AndroidPlatform::create relies on that to
// install this one just once.
AndroidAudio* androidAudio() { return dynamic_cast<AndroidAudio*>(&Audio::get()); }

}  // namespace eng
