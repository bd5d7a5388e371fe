// The device services of the application's Java class DeviceCommunicator: the store page and other
// web addresses, a toast, sharing a screenshot of the game, and the back key on the menu.
#pragma once

#include <string>

class DeviceCommunicator {
public:
    // The file the share sends, in the writable directory; the Java side finds it by this name.
    static constexpr const char* kScreenshotFile = "screenshot.png";

    // Opens this application's page in the app store.
    static void goMarket();
    static void goUrlLink(const char* url);
    static void onToast(const char* text);
    // Saves the current frame as the screenshot and, only once it is saved, hands the share to Java.
    static void initShare(int score);
    static void onBackKey();

    // The rating page and the maker's social page of this platform; "" when the build leaves one
    // unset, and then nothing offers it.
    static const char* storeUrl();
    static const char* socialUrl();
    static bool hasStoreUrl() { return storeUrl()[0] != '\0'; }
    static bool hasSocialUrl() { return socialUrl()[0] != '\0'; }
    // Tests: addresses other than the build's (nullptr: the build's again). The texts must outlive
    // their use.
    static void overrideUrls(const char* store, const char* social);
    static std::string classPath();

private:
    // The build's settings for the platform of the Java side linked (bridge/BridgeSettings.cmake).
    static const char* builtStoreUrl();
    static const char* builtSocialUrl();
};
