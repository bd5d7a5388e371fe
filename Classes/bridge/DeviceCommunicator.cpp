/*
 * Turns each device request into one static Java call on the same class, with the arguments
 * matching the JNI signature beside them. Sharing is the exception: its call waits for the screen
 * capture to report success.
 */
#include "bridge/DeviceCommunicator.h"

#include "bridge/Communicator.h"
#include "engine/Engine.h"

#ifndef TALVEX_STORE_URL
// A build can define its own address; this one applies only when none is given.
#define TALVEX_STORE_URL "market://details?id=com.hollin.talvex"
#endif
#ifndef TALVEX_SOCIAL_URL
#define TALVEX_SOCIAL_URL "https://example.com/hollin"
#endif

const char* DeviceCommunicator::storeUrl() { return TALVEX_STORE_URL; }

const char* DeviceCommunicator::socialUrl() { return TALVEX_SOCIAL_URL; }

std::string DeviceCommunicator::classPath() {
    return std::string(Communicator::kPackagePath) + "/DeviceCommunicator";
}

void DeviceCommunicator::goMarket() { goUrlLink(storeUrl()); }

void DeviceCommunicator::goUrlLink(const char* url) {
    // A null pointer cannot build a std::string, so it is sent as empty text.
    Communicator::callStatic(classPath(), "goUrlLink", "(Ljava/lang/String;)V",
                             {std::string(url ? url : "")});
}

void DeviceCommunicator::onToast(const char* text) {
    Communicator::callStatic(classPath(), "onToast", "(Ljava/lang/String;)V",
                             {std::string(text ? text : "")});
}

void DeviceCommunicator::initShare(int score) {
    // The full path, so the image lands in the writable directory whatever the working directory.
    std::string path = eng::Files::writableDir() + kScreenshotFile;
    // The score is captured by value because the callback may run after initShare has returned. A
    // failed capture ends here without calling Java.
    eng::Director::get().captureScreen(path, [score](bool ok, const std::string&) {
        if (!ok) return;
        Communicator::callStatic(classPath(), "initShareIntent", "(I)V", {score});
    });
}

void DeviceCommunicator::onBackKey() { Communicator::callStatic(classPath(), "onBackKey", "()V", {}); }
