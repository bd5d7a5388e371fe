// The native methods of the host's com.hollin.engine.EngineNative, all called on the GL view's render
// thread in the order an Android host makes them: onCreate, assetsComplete, contextAttributes,
// onSurfaceCreated, onSurfaceChanged, then onDrawFrame once per frame with input, back key, pause and
// resume between frames. Each hands over to the installed AndroidPlatform.

#include <jni.h>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/platform/android/AndroidJava.h"
#include "engine/platform/android/AndroidPlatform.h"

namespace {

// Looked up afresh on each call, because the pointer is null before an AndroidPlatform is
// constructed and again after the current one is destroyed. Callers must handle null, and the log
// line names the call that was dropped.
eng::AndroidPlatform* platform(const char* call) {
    eng::AndroidPlatform* p = eng::AndroidPlatform::current();
    if (p == nullptr) eng::log("%s: the Android platform is not installed", call);
    return p;
}

}  // namespace

extern "C" {

// The VM finds these functions by name, built from package, class and method, so renaming either
// side alone breaks the link. The paths are copied into C++ strings, a null one becoming empty.
// Once the game has launched, a repeated call succeeds only with the same two folders.
JNIEXPORT jboolean JNICALL Java_com_hollin_engine_EngineNative_onCreate(JNIEnv* env, jclass, jstring filesDir,
                                                                        jstring assetDir) {
    eng::AndroidPlatform* p = platform("onCreate");
    return p &&
           p->create(eng::AndroidJava::toString(env, filesDir), eng::AndroidJava::toString(env, assetDir));
}

JNIEXPORT jboolean JNICALL Java_com_hollin_engine_EngineNative_assetsComplete(JNIEnv*, jclass) {
    eng::AndroidPlatform* p = platform("assetsComplete");
    return p && p->assetsComplete();
}

// Red, green, blue, alpha, depth and stencil bits, for the host's config chooser.
JNIEXPORT jintArray JNICALL Java_com_hollin_engine_EngineNative_contextAttributes(JNIEnv* env, jclass) {
    // Without a platform the defaults of GLAttributes stand, and the host receives 8, 8, 8, 8, 24,
    // 8.
    eng::GLAttributes a;
    if (eng::AndroidPlatform* p = platform("contextAttributes")) a = p->contextAttributes();
    const jint bits[] = {a.red, a.green, a.blue, a.alpha, a.depth, a.stencil};
    jintArray out = env->NewIntArray(6);
    // If the array could not be allocated, null goes back with the Java exception still pending,
    // and it is thrown once this method returns.
    if (out != nullptr) env->SetIntArrayRegion(out, 0, 6, bits);
    return out;
}

// Called again whenever the GL context is replaced: the first successful call launches the game,
// and later ones only make a new renderer.
JNIEXPORT jboolean JNICALL Java_com_hollin_engine_EngineNative_onSurfaceCreated(JNIEnv*, jclass) {
    eng::AndroidPlatform* p = platform("onSurfaceCreated");
    return p && p->surfaceCreated();
}

JNIEXPORT void JNICALL Java_com_hollin_engine_EngineNative_onSurfaceChanged(JNIEnv*, jclass, jint width,
                                                                            jint height, jfloat density) {
    if (eng::AndroidPlatform* p = platform("onSurfaceChanged")) p->surfaceChanged(width, height, density);
}

// False tells the host that the game is ending, or that no platform is installed. A frame refused
// for lack of a surface still returns true.
JNIEXPORT jboolean JNICALL Java_com_hollin_engine_EngineNative_onDrawFrame(JNIEnv*, jclass) {
    eng::AndroidPlatform* p = platform("onDrawFrame");
    return p && p->drawFrame();
}

JNIEXPORT void JNICALL Java_com_hollin_engine_EngineNative_onTouch(JNIEnv*, jclass, jint phase,
                                                                   jint pointerId, jfloat x, jfloat y) {
    // The host's numbers are cast straight to TouchPhase, so both sides must number the phases
    // alike. Values outside the enum are dropped before the cast.
    if (phase < 0 || phase > int(eng::AndroidPlatform::TouchPhase::Cancelled)) return;
    if (eng::AndroidPlatform* p = platform("onTouch"))
        p->touch(eng::AndroidPlatform::TouchPhase(phase), pointerId, x, y);
}

JNIEXPORT void JNICALL Java_com_hollin_engine_EngineNative_onBackPressed(JNIEnv*, jclass) {
    // Has no effect until the game has launched.
    if (eng::AndroidPlatform* p = platform("onBackPressed")) p->backKey();
}

JNIEXPORT void JNICALL Java_com_hollin_engine_EngineNative_onPause(JNIEnv*, jclass) {
    // A second pause without a resume between them is ignored by the platform, as is a resume
    // without a pause.
    if (eng::AndroidPlatform* p = platform("onPause")) p->pause();
}

JNIEXPORT void JNICALL Java_com_hollin_engine_EngineNative_onResume(JNIEnv*, jclass) {
    if (eng::AndroidPlatform* p = platform("onResume")) p->resume();
}

// Asks the Director's view and not the platform, so it answers false, with nothing logged, while
// there is no view.
JNIEXPORT jboolean JNICALL Java_com_hollin_engine_EngineNative_keepsScreenOn(JNIEnv*, jclass) {
    eng::View* view = eng::Director::get().view();
    return view != nullptr && view->keepScreenOn();
}

}  // extern "C"
