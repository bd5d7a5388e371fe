// The test's stand-in for what the host's GL view does with EGL: an offscreen GL ES 2 context on
// Mesa (surfaceless platform, pbuffer surface) made current on the calling thread, lost on request,
// and the surface's pixels read back. Native methods of com.hollin.enginetest.TestGl.

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <jni.h>

#include <cstdio>

namespace {

EGLDisplay display = EGL_NO_DISPLAY;
EGLSurface surface = EGL_NO_SURFACE;
EGLContext context = EGL_NO_CONTEXT;
int surfaceWidth = 0, surfaceHeight = 0;

EGLDisplay openDisplay() {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay d = EGL_NO_DISPLAY;
    if (getPlatformDisplay != nullptr)
        d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (d == EGL_NO_DISPLAY) d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    return d;
}

}  // namespace

extern "C" {

// bits: red, green, blue, alpha, depth, stencil, as the game asked through the host.
JNIEXPORT jboolean JNICALL Java_com_hollin_enginetest_TestGl_makeCurrent(JNIEnv* env, jclass, jint width,
                                                                         jint height, jintArray bits) {
    jint b[6] = {8, 8, 8, 8, 0, 0};
    if (bits != nullptr && env->GetArrayLength(bits) == 6) env->GetIntArrayRegion(bits, 0, 6, b);
    if (display == EGL_NO_DISPLAY) {
        display = openDisplay();
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
            std::fprintf(stderr, "TestGl: no EGL display (0x%x)\n", eglGetError());
            display = EGL_NO_DISPLAY;
            return JNI_FALSE;
        }
    }
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint attributes[] = {EGL_SURFACE_TYPE,
                                 EGL_PBUFFER_BIT,
                                 EGL_RENDERABLE_TYPE,
                                 EGL_OPENGL_ES2_BIT,
                                 EGL_RED_SIZE,
                                 b[0],
                                 EGL_GREEN_SIZE,
                                 b[1],
                                 EGL_BLUE_SIZE,
                                 b[2],
                                 EGL_ALPHA_SIZE,
                                 b[3],
                                 EGL_DEPTH_SIZE,
                                 b[4],
                                 EGL_STENCIL_SIZE,
                                 b[5],
                                 EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, attributes, &config, 1, &count) || count == 0) {
        std::fprintf(stderr, "TestGl: no EGL config with those bits (0x%x)\n", eglGetError());
        return JNI_FALSE;
    }
    const EGLint size[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    surface = eglCreatePbufferSurface(display, config, size);
    const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    context = eglCreateContext(display, config, EGL_NO_CONTEXT, version);
    if (surface == EGL_NO_SURFACE || context == EGL_NO_CONTEXT ||
        !eglMakeCurrent(display, surface, surface, context)) {
        std::fprintf(stderr, "TestGl: no current context (0x%x)\n", eglGetError());
        return JNI_FALSE;
    }
    surfaceWidth = width;
    surfaceHeight = height;
    return JNI_TRUE;
}

// The context and its surface go, with every object made in them, as when Android takes them away.
JNIEXPORT void JNICALL Java_com_hollin_enginetest_TestGl_loseContext(JNIEnv*, jclass) {
    if (display == EGL_NO_DISPLAY) return;
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
    if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
    context = EGL_NO_CONTEXT;
    surface = EGL_NO_SURFACE;
}

// The surface's pixels, RGBA, bottom row first (as GL reads them).
JNIEXPORT jbyteArray JNICALL Java_com_hollin_enginetest_TestGl_readPixels(JNIEnv* env, jclass) {
    jsize bytes = surfaceWidth * surfaceHeight * 4;
    jbyteArray out = env->NewByteArray(bytes);
    if (out == nullptr) return nullptr;
    jbyte* px = env->GetByteArrayElements(out, nullptr);
    glFinish();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadPixels(0, 0, surfaceWidth, surfaceHeight, GL_RGBA, GL_UNSIGNED_BYTE, px);
    env->ReleaseByteArrayElements(out, px, 0);
    return out;
}

}  // extern "C"
