package com.hollin.engine;

import android.app.Activity;
import android.os.Bundle;
import android.util.Log;
import android.view.View;
import android.view.WindowManager;

/**
 * The activity that shows the game: portrait (the manifest fixes it), full screen, one GL view. The
 * assets are extracted from the APK and checked by the game before its view exists (LaunchAssets);
 * the lifecycle and the back key are forwarded to the engine on the view's render thread, where every
 * engine call is made.
 */
public class EngineActivity extends Activity {
    private static final String TAG = "Talvex";
    private static final String LIBRARY = "talvex";
    private EngineView view;

    @Override
    protected void onCreate(Bundle saved) {
        super.onCreate(saved);
        getWindow().addFlags(WindowManager.LayoutParams.FLAG_FULLSCREEN);
        System.loadLibrary(LIBRARY);
        // The render thread does not exist yet: these are the only calls made from this thread.
        boolean created;
        try {
            created = LaunchAssets.create(getFilesDir().getAbsolutePath(),
                    again -> AssetExtractor.extract(this, again).getAbsolutePath());
        } catch (java.io.IOException e) {
            Log.e(TAG, "the game's assets could not be unpacked", e);
            created = false;
        }
        if (!created) {
            Log.e(TAG, "the game cannot start: see the lines above");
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
