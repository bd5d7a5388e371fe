// The common ground of the menu, result and splash tests: the real battle harness (headless engine,
// fresh store and game state, taps, waves won and lost) with the best wave back at 0, a fresh
// recording audio backend and an empty Java-call record, plus helpers to find what a scene shows.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/GameSceneFixture.h"
#include "bridge/Communicator.h"
#include "bridge/DeviceCommunicator.h"
#include "bridge/native/BackKeyQuit.h"
#include "bridge/native/NativeGameService.h"
#include "scenes/MenuScene.h"
#include "scenes/ResultScene.h"
#include "support/TestAddresses.h"

class SceneFixture : public GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        store()->setSystemDataTable(UserData::kBestStage, 0);
        auto backend = std::make_unique<eng::NullAudio>();
        audio = backend.get();
        eng::Audio::install(std::move(backend));
        Communicator::clearCalls();
        NativeGameService::setConnected(false);
        BackKeyQuit::forget();
        // Pages of a platform that has both; the build of the tests may leave them unset.
        DeviceCommunicator::overrideUrls(kTestRateUrl, kTestSocialUrl);
        gd->isSplash = false;
    }

    // Replaces the running scene with `scene` and runs one frame, as a scene change does.
    void show(eng::Scene* scene) {
        eng::Director::get().replaceScene(scene);
        frames(kFrame);
    }

    MenuScene* showMenu() {
        show(MenuScene::createScene());
        return runningLayer<MenuScene>();
    }

    ResultScene* showResult() {
        show(ResultScene::createScene());
        return runningLayer<ResultScene>();
    }

    // Texts of the visible labels under `root` (the running scene by default).
    std::vector<std::string> labelTexts(eng::Node* root = nullptr) const {
        std::vector<std::string> out;
        collectLabels(root ? root : eng::Director::get().runningScene(), out);
        return out;
    }

    bool showsLabel(const std::string& text) const {
        for (const auto& t : labelTexts())
            if (t == text) return true;
        return false;
    }

    // Every node of `T` under the running scene.
    template <class T>
    std::vector<T*> nodesOf(eng::Node* root = nullptr) const {
        std::vector<T*> out;
        collect<T>(root ? root : eng::Director::get().runningScene(), out);
        return out;
    }

    std::vector<std::string> javaMethods(const std::string& only = "") const {
        std::vector<std::string> out;
        for (const auto& c : Communicator::calls())
            if (only.empty() || c.method == only) out.push_back(c.method);
        return out;
    }

    std::vector<std::string> audioOps(const std::string& op) const {
        std::vector<std::string> out;
        for (const auto& c : audio->calls())
            if (c.op == op) out.emplace_back(c.path);
        return out;
    }

    // The world centre of a button, where a tap presses it.
    static eng::Vec2 centreOf(eng::Node* node) {
        eng::Rect r = node->boundsInWorld();
        return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
    }

    void back() {
        eng::Director::get().input().keyReleased(eng::kKeyBack);
        frames(kFrame);
    }

    eng::NullAudio* audio = nullptr;

private:
    static void collectLabels(eng::Node* node, std::vector<std::string>& out) {
        if (node == nullptr || !node->visible()) return;
        if (auto* label = dynamic_cast<eng::Label*>(node)) out.push_back(label->text());
        for (eng::Node* child : node->children()) collectLabels(child, out);
    }

    template <class T>
    static void collect(eng::Node* node, std::vector<T*>& out) {
        if (node == nullptr) return;
        if (auto* t = dynamic_cast<T*>(node)) out.push_back(t);
        for (eng::Node* child : node->children()) collect<T>(child, out);
    }
};
