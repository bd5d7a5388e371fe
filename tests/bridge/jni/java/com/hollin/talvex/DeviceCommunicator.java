package com.hollin.talvex;

/** Test stand-in of the device services: records every call and does nothing else. */
public final class DeviceCommunicator {
    private DeviceCommunicator() {}

    public static void goUrlLink(String url) {
        JavaSideRecord.add("goUrlLink", url);
    }

    public static void onToast(String text) {
        JavaSideRecord.add("onToast", text);
    }

    public static void initShareIntent(int score) {
        JavaSideRecord.add("initShareIntent", Integer.toString(score));
    }

    public static void onBackKey() {
        JavaSideRecord.add("onBackKey");
    }
}
