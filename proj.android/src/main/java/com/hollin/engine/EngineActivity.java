package com.hollin.engine;

import android.app.Activity;
import android.os.Bundle;
import android.util.Log;
import android.view.View;
import android.view.WindowManager;

/**
 * The activity that shows the game: portrait (the manifest fixes it), full screen, one GL view. The
 * assets are extracted from the APK before the library loads; the lifecycle and the back key are
 * forwarded to the engine on the view's render thread, where every engine call is made.
 */
public class EngineActivity extends Activity {
    private static final String TAG = "Talvex";
    private static final String LIBRARY = "talvex";
    private EngineView view;

    @Override
    protected void onCreate(Bundle saved) {
        super.onCreate(saved);
        getWindow().addFlags(WindowManager.LayoutParams.FLAG_FULLSCREEN);
        String assets;
        try {
            assets = AssetExtractor.extract(this).getAbsolutePath();
        } catch (java.io.IOException e) {
            Log.e(TAG, "the game's assets could not be unpacked", e);
            finish();
            return;
        }
        System.loadLibrary(LIBRARY);
        // The render thread does not exist yet: these two are the only calls made from this thread.
        if (!EngineNative.onCreate(getFilesDir().getAbsolutePath(), assets)) {
            finish();
            return;
        }
        view = new EngineView(this, EngineNative.contextAttributes());
        setContentView(view);
    }

    @Override
    public void onWindowFocusChanged(boolean hasFocus) {
        super.onWindowFocusChanged(hasFocus);
        if (hasFocus && view != null) hideSystemBars();
    }

    private void hideSystemBars() {
        view.setSystemUiVisibility(View.SYSTEM_UI_FLAG_FULLSCREEN | View.SYSTEM_UI_FLAG_HIDE_NAVIGATION
                | View.SYSTEM_UI_FLAG_IMMERSIVE_STICKY | View.SYSTEM_UI_FLAG_LAYOUT_STABLE
                | View.SYSTEM_UI_FLAG_LAYOUT_HIDE_NAVIGATION | View.SYSTEM_UI_FLAG_LAYOUT_FULLSCREEN);
    }

    @Override
    protected void onPause() {
        if (view != null) {
            view.queueEvent(EngineNative::onPause);
            view.onPause();
        }
        super.onPause();
    }

    @Override
    protected void onResume() {
        super.onResume();
        if (view != null) {
            view.onResume();
            view.queueEvent(EngineNative::onResume);
        }
    }

    /** The game decides what the back key does (on the menu it asks the application's Java side). */
    @Override
    public void onBackPressed() {
        if (view != null) view.queueEvent(EngineNative::onBackPressed);
    }
}
