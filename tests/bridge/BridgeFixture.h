// The common ground of the bridge tests: the headless engine with a running scene and a fresh
// writable directory (from WaveFixture), the Java-call record emptied, the game service's identifiers
// registered and its connection forgotten, and helpers to read the calls that reached the Java side
// and the toasts shown.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/WaveFixture.h"
#include "bridge/Communicator.h"
#include "bridge/DeviceCommunicator.h"
#include "bridge/GSCommunicator.h"
#include "bridge/native/BackKeyQuit.h"
#include "bridge/native/NativeGameService.h"
#include "scenes/SplashLayer.h"
#include "support/TestAddresses.h"

class BridgeFixture : public WaveFixture {
protected:
    void SetUp() override {
        WaveFixture::SetUp();
        Communicator::clearCalls();
        GSCommunicator::addPopupMessage(achievementCatalogue());
        GSCommunicator::addAndroidIdx(achievementServiceIds());
        NativeGameService::setConnected(false);
        BackKeyQuit::forget();
        // Pages of a platform that has both; the build of the tests may leave them unset.
        DeviceCommunicator::overrideUrls(kTestRateUrl, kTestSocialUrl);
    }

    // The method names of the recorded calls, in order; only those of `method` when given.
    static std::vector<std::string> methods(const std::string& method = "") {
        std::vector<std::string> out;
        for (const auto& c : Communicator::calls())
            if (method.empty() || c.method == method) out.push_back(c.method);
        return out;
    }

    // The text argument of each unlock, in order.
    static std::vector<std::string> unlockedIds() {
        std::vector<std::string> out;
        for (const auto& c : Communicator::calls())
            if (c.method == "unLockAchievements") out.push_back(std::get<std::string>(c.args.at(0)));
        return out;
    }

    static std::vector<double> timesOf(const std::string& method) {
        std::vector<double> out;
        for (const auto& c : Communicator::calls())
            if (c.method == method) out.push_back(c.t);
        return out;
    }

    // The texts of the toasts in the running scene.
    std::vector<std::string> toastTexts() const {
        std::vector<std::string> out;
        for (eng::Node* child : scene->children()) {
            if (child->className() != "NativeToast") continue;
            for (eng::Node* part : child->children())
                if (auto* label = dynamic_cast<eng::Label*>(part)) out.push_back(label->text());
        }
        return out;
    }

    // The identifiers of achievement indexes, for expectations.
    static std::vector<std::string> ids(const std::vector<int>& indexes) {
        std::vector<std::string> all = achievementServiceIds(), out;
        for (int i : indexes) out.push_back(all.at(static_cast<size_t>(i)));
        return out;
    }
};
