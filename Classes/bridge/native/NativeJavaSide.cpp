/*
 * Answers a call that names a Java method by class path, name and signature with a native
 * function. A lookup searches one table, put together at the first lookup from the device methods
 * and the service methods, and copies the handler it finds into the caller's record. The caller
 * then runs the handler with its argument list. Handlers read arguments by position and type, so
 * argsMatch has to accept the list for that signature before the handler runs. Handlers of void
 * methods return 0.
 */
#include "bridge/native/NativeJavaSide.h"

#include <map>
#include <tuple>

#include "bridge/DeviceCommunicator.h"
#include "bridge/ReplayWatch.h"
#include "bridge/native/BackKeyQuit.h"
#include "bridge/native/NativeGameService.h"
#include "bridge/native/NativeToast.h"
#include "bridge/native/ShareOffer.h"
#include "bridge/native/UrlOpener.h"
#include "engine/Engine.h"

namespace {

using Handler = std::function<int(const std::vector<JavaArg>&)>;
using MethodKey = std::tuple<std::string, std::string, std::string>;

// Neither the index nor the type is tested here: std::get throws std::bad_variant_access on the
// wrong alternative. A handler may read just the positions and types its signature names.
const std::string& textArg(const std::vector<JavaArg>& args, size_t i) {
    return std::get<std::string>(args[i]);
}

int intArg(const std::vector<JavaArg>& args, size_t i) { return std::get<int>(args[i]); }

std::string deviceClass() { return std::string(Communicator::kPackagePath) + "/DeviceCommunicator"; }

std::string serviceClass() { return std::string(Communicator::kPackagePath) + "/GSCommunicator"; }

// The signature is part of the key and also what argsMatch checks against, so a handler that reads
// another argument needs its signature changed with it.
std::map<MethodKey, Handler> buildDeviceMethods() {
    std::string cls = deviceClass();
    std::map<MethodKey, Handler> m;
    m[{cls, "goUrlLink", "(Ljava/lang/String;)V"}] = [](const std::vector<JavaArg>& a) {
        UrlOpener::open(textArg(a, 0));
        return 0;
    };
    m[{cls, "onToast", "(Ljava/lang/String;)V"}] = [](const std::vector<JavaArg>& a) {
        NativeJavaSide::showToast(textArg(a, 0));
        return 0;
    };
    m[{cls, "initShareIntent", "(I)V"}] = [](const std::vector<JavaArg>& a) {
        // The two parts are joined without a separator, so one of them has to bring it.
        ShareOffer::offer(intArg(a, 0), eng::Files::writableDir() + DeviceCommunicator::kScreenshotFile);
        return 0;
    };
    m[{cls, "onBackKey", "()V"}] = [](const std::vector<JavaArg>&) {
        BackKeyQuit::press();
        return 0;
    };
    return m;
}

std::map<MethodKey, Handler> buildServiceMethods() {
    std::string cls = serviceClass();
    std::map<MethodKey, Handler> m;
    m[{cls, "reconnect", "()V"}] = [](const std::vector<JavaArg>&) {
        NativeGameService::reconnect();
        return 0;
    };
    m[{cls, "openLeaderBoard", "(Ljava/lang/String;)I"}] = [](const std::vector<JavaArg>& a) {
        return NativeGameService::openLeaderBoard(textArg(a, 0));
    };
    m[{cls, "openAchievements", "()I"}] = [](const std::vector<JavaArg>&) {
        return NativeGameService::openAchievements();
    };
    m[{cls, "submitScore", "(Ljava/lang/String;I)V"}] = [](const std::vector<JavaArg>& a) {
        NativeGameService::submitScore(textArg(a, 0), intArg(a, 1));
        return 0;
    };
    m[{cls, "unLockAchievements", "(Ljava/lang/String;)V"}] = [](const std::vector<JavaArg>& a) {
        NativeGameService::unLockAchievements(textArg(a, 0));
        return 0;
    };
    return m;
}

// The table is a function's static, built on first use and unchanged afterwards. insert would keep
// the device entry on an equal key.
const std::map<MethodKey, Handler>& methods() {
    static const std::map<MethodKey, Handler> all = [] {
        auto m = buildDeviceMethods();
        auto s = buildServiceMethods();
        m.insert(s.begin(), s.end());
        return m;
    }();
    return all;
}

}  // namespace

bool NativeJavaSide::getStaticMethodInfo(NativeMethodInfo& info, const std::string& classPath,
                                         const std::string& method, const std::string& signature) {
    auto it = methods().find({classPath, method, signature});
    if (it == methods().end()) {
        eng::log("Native Java side: no static method %s.%s%s", classPath.c_str(), method.c_str(),
                 signature.c_str());
        return false;
    }
    // The handler is copied, so the record does not depend on the table. On a failed lookup the
    // record is left as it was.
    info = {classPath, method, signature, it->second};
    return true;
}

// Walks the signature and the arguments side by side. For "(Ljava/lang/String;I)V" with a string
// and an int, pos goes from 1 to 19 past the string, then to 20 past the I, where ')' stops the
// loop with i at 2.
bool NativeJavaSide::argsMatch(const std::string& signature, const std::vector<JavaArg>& args) {
    static const std::string kString = "Ljava/lang/String;";
    size_t pos = 1;  // after '('
    size_t i = 0;
    while (pos < signature.size() && signature[pos] != ')') {
        if (i >= args.size()) return false;
        if (signature[pos] == 'I') {
            if (!std::holds_alternative<int>(args[i])) return false;
            pos += 1;
        } else if (signature.compare(pos, kString.size(), kString) == 0) {
            if (!std::holds_alternative<std::string>(args[i])) return false;
            pos += kString.size();
        } else {
            // Other parameter types, such as F or Z, are refused whatever the argument is.
            return false;
        }
        ++i;
    }
    // The first test refuses a signature without ')', the second a list with arguments left over.
    // The return type is not looked at.
    return pos < signature.size() && i == args.size();
}

void NativeJavaSide::showToast(const std::string& text) {
    eng::log("Toast: %s", text.c_str());
    // A new toast takes the place of the one still showing, as the device's toasts do; a watched
    // replay's take the place of its own only. Held for the whole process, never destroyed: no
    // release after the engine has gone.
    static auto* players = new eng::RefPtr<NativeToast>;
    static auto* replays = new eng::RefPtr<NativeToast>;
    eng::RefPtr<NativeToast>* showing = ReplayWatch::isReplaying() ? replays : players;
    if (*showing) (*showing)->removeFromParent();
    // Let go before the scene is looked up, so that with no running scene the old toast is not
    // kept.
    showing->reset();
    eng::Scene* scene = eng::Director::get().runningScene();
    if (scene == nullptr) return;
    *showing = eng::create<NativeToast>(text, kToastSeconds);
    scene->addChild(showing->get());
}
