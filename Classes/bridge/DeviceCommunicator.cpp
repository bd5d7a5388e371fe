/*
 * Passes device requests on to static Java methods through Communicator::callStatic. The two web
 * addresses come from the build's macros unless an override is set, and each read looks the
 * override up again, so a change applies from the next call. Sharing is the one operation in two
 * steps: the screen capture has to succeed before Java is called.
 */
#include "bridge/DeviceCommunicator.h"

#include "bridge/Communicator.h"
#include "engine/Engine.h"

// The platform's own addresses, set by the build for each Java side (bridge/BridgeSettings.cmake);
// empty when unset, and then nothing is offered.
#ifndef TALVEX_RATE_URL
#define TALVEX_RATE_URL ""
#endif
#ifndef TALVEX_SOCIAL_URL
#define TALVEX_SOCIAL_URL ""
#endif

namespace {

struct Overrides {
    const char* store = nullptr;
    const char* social = nullptr;
};

Overrides& overrides() {
    static Overrides o;
    return o;
}

}  // namespace

const char* DeviceCommunicator::builtStoreUrl() { return TALVEX_RATE_URL; }

const char* DeviceCommunicator::builtSocialUrl() { return TALVEX_SOCIAL_URL; }

// The test is for null, not for emptiness: an override of "" wins over the build's address, makes
// hasStoreUrl() false and turns goMarket() into a no-op.
const char* DeviceCommunicator::storeUrl() { return overrides().store ? overrides().store : builtStoreUrl(); }

const char* DeviceCommunicator::socialUrl() {
    return overrides().social ? overrides().social : builtSocialUrl();
}

void DeviceCommunicator::overrideUrls(const char* store, const char* social) {
    overrides() = {store, social};
}

std::string DeviceCommunicator::classPath() {
    return std::string(Communicator::kPackagePath) + "/DeviceCommunicator";
}

void DeviceCommunicator::goMarket() {
    if (hasStoreUrl()) goUrlLink(storeUrl());
}

void DeviceCommunicator::goUrlLink(const char* url) {
    // A std::string must not be built from a null pointer, so null travels as an empty text.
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
    // The score is captured by value, so the callback does not depend on initShare's frame still
    // existing. A failed capture ends here without a message.
    eng::Director::get().captureScreen(path, [score](bool ok, const std::string&) {
        if (!ok) return;
        Communicator::callStatic(classPath(), "initShareIntent", "(I)V", {score});
    });
}

void DeviceCommunicator::onBackKey() { Communicator::callStatic(classPath(), "onBackKey", "()V", {}); }
