package com.hollin.engine;

import android.app.Activity;
import android.opengl.GLSurfaceView;
import android.view.MotionEvent;

import javax.microedition.khronos.egl.EGL10;
import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.egl.EGLDisplay;
import javax.microedition.khronos.opengles.GL10;

/**
 * The game's GL view: a GL ES 2 context with the bits the game asks for (without depth and stencil
 * where the device has no such config), drawn continuously on its render thread. Every engine call
 * goes to that thread; touches are queued to it pointer by pointer.
 */
public class EngineView extends GLSurfaceView implements GLSurfaceView.Renderer {
    private final Activity activity;
    private boolean screenAsked;

    public EngineView(Activity activity, int[] bits) {
        super(activity);
        this.activity = activity;
        setEGLContextClientVersion(2);
        setEGLConfigChooser(new ConfigChooser(bits));
        // Kept where the device can: coming back then needs no new textures.
        setPreserveEGLContextOnPause(true);
        setRenderer(this);
        setRenderMode(RENDERMODE_CONTINUOUSLY);
    }

    @Override
    public void onSurfaceCreated(GL10 unused, EGLConfig config) {
        if (!EngineNative.onSurfaceCreated()) activity.runOnUiThread(activity::finish);
    }

    @Override
    public void onSurfaceChanged(GL10 unused, int width, int height) {
        EngineNative.onSurfaceChanged(width, height, getResources().getDisplayMetrics().density);
    }

    @Override
    public void onDrawFrame(GL10 unused) {
        if (!EngineNative.onDrawFrame()) activity.runOnUiThread(activity::finish);
        // The game says at launch, which the first frame follows.
        if (!screenAsked) {
            screenAsked = true;
            if (EngineNative.keepsScreenOn())
                activity.runOnUiThread(() -> activity.getWindow().addFlags(
                        android.view.WindowManager.LayoutParams.FLAG_KEEP_SCREEN_ON));
        }
    }

    @Override
    public boolean onTouchEvent(MotionEvent e) {
        int action = e.getActionMasked();
        int phase;
        switch (action) {
            case MotionEvent.ACTION_DOWN:
            case MotionEvent.ACTION_POINTER_DOWN:
                phase = EngineNative.TOUCH_BEGAN;
                break;
            case MotionEvent.ACTION_MOVE:
                phase = EngineNative.TOUCH_MOVED;
                break;
            case MotionEvent.ACTION_UP:
            case MotionEvent.ACTION_POINTER_UP:
                phase = EngineNative.TOUCH_ENDED;
                break;
            case MotionEvent.ACTION_CANCEL:
                phase = EngineNative.TOUCH_CANCELLED;
                break;
            default:
                return false;
        }
        if (phase == EngineNative.TOUCH_MOVED || phase == EngineNative.TOUCH_CANCELLED) {
            for (int i = 0; i < e.getPointerCount(); i++) queueTouch(phase, e, i);
        } else {
            queueTouch(phase, e, e.getActionIndex());
        }
        return true;
    }

    private void queueTouch(int phase, MotionEvent e, int index) {
        final int id = e.getPointerId(index);
        final float x = e.getX(index);
        final float y = e.getY(index);
        queueEvent(() -> EngineNative.onTouch(phase, id, x, y));
    }

    /** The game's bits first, then the same colour without depth and stencil. */
    private static final class ConfigChooser implements GLSurfaceView.EGLConfigChooser {
        private static final int EGL_OPENGL_ES2_BIT = 4;
        private final int[] bits;

        ConfigChooser(int[] bits) {
            this.bits = bits;
        }

        @Override
        public EGLConfig chooseConfig(EGL10 egl, EGLDisplay display) {
            EGLConfig config = choose(egl, display, bits[4], bits[5]);
            return config != null ? config : choose(egl, display, 0, 0);
        }

        private EGLConfig choose(EGL10 egl, EGLDisplay display, int depth, int stencil) {
            int[] attributes = {
                EGL10.EGL_RED_SIZE, bits[0], EGL10.EGL_GREEN_SIZE, bits[1], EGL10.EGL_BLUE_SIZE, bits[2],
                EGL10.EGL_ALPHA_SIZE, bits[3], EGL10.EGL_DEPTH_SIZE, depth, EGL10.EGL_STENCIL_SIZE, stencil,
                EGL10.EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL10.EGL_NONE
            };
            EGLConfig[] configs = new EGLConfig[1];
            int[] count = new int[1];
            if (!egl.eglChooseConfig(display, attributes, configs, 1, count) || count[0] == 0) return null;
            return configs[0];
        }
    }
}
