// The ground the in-process game tests stand on: the headless engine with the built assets and the
// design view, a fresh store in a temporary writable directory, the live game state of a first launch
// and a running empty scene for the test's nodes. The director is reset on both sides of a test, so
// no scene, action or pause leaks from one test into the next.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Engine.h"
#include "model/GameData.h"
#include "support/FreshGame.h"
#include "support/TempWritableDir.h"

// Public, so that the tables of cases of the fixtures built on it can drive it.
class FreshGameFixture : public ::testing::Test {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override;
    void TearDown() override;

    // Runs the engine's frame loop for `seconds` of real time (actions, timers, updates), each frame
    // followed by afterFrame.
    void frames(float seconds, float dt = kFrame);

    std::string databaseFile() const { return dataDir->databaseFile(); }

    std::unique_ptr<TempWritableDir> dataDir;
    GameData* gd = nullptr;
    eng::Scene* scene = nullptr;

protected:
    // What a fixture runs after each engine frame, as the scene it stands in for would.
    virtual void afterFrame(float) {}
};
