// The common ground of the enemy, wave and battle-scene tests: the headless backend with the design
// view, the built assets, a fresh store in a temporary writable directory, fresh live game state and
// a running empty scene that the test hangs its nodes on.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Engine.h"
#include "model/GameData.h"
#include "store/TempWritableDir.h"
#include "store/UserData.h"
#include "support/FreshGame.h"

class WaveFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        eng::Director::get().reset();
        eng::Files::setAssetDir(TALVEX_ASSET_DIR);
        dataDir = std::make_unique<TempWritableDir>();
        openDesignView();
        gd = freshGameData();
        scene = eng::create<eng::Scene>();
        eng::Director::get().runWithScene(scene);
        eng::Director::get().mainLoop(0);
    }

    void TearDown() override {
        eng::Director::get().reset();
        dataDir.reset();
    }

    // Runs the engine's frame loop for `seconds` of real time (actions, timers, updates).
    void frames(float seconds, float dt = kFrame) {
        for (float t = 0; t < seconds - dt / 2; t += dt) eng::Director::get().mainLoop(dt);
    }

    std::string databaseFile() const { return dataDir->databaseFile(); }

    std::unique_ptr<TempWritableDir> dataDir;
    GameData* gd = nullptr;
    eng::Scene* scene = nullptr;
};
