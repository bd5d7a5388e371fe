// The run recorder hears what comes from outside and nothing the frame does itself: touches, keys
// and focus changes delivered between frames, in order, each frame's step as the director clamped
// it with the slices counted during it; the touches a frame cancels on its own and the cancels a
// lost focus implies are made again by a replay, so they are not in the log.
#include <variant>

#include "EngineFixture.h"
#include "engine/core/FixedStep.h"
#include "engine/core/RunRecorder.h"
#include "engine/runlog/RunLogReader.h"

namespace {

using namespace eng;

class RunRecorderTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        recorder.writer().startRun({"c", "cc", "", 0});
        recorder.writer().beginSession(0, 0, "s");
        RunRecorder::setActive(&recorder);
        // Claims every touch, so that a touch is in progress when the focus goes.
        auto l = std::make_shared<TouchListener>();
        l->began = [](const Touch&) { return true; };
        scene->addTouchListener(l);
    }
    void TearDown() override {
        RunRecorder::setActive(nullptr);
        EngineFixture::TearDown();
    }
    std::vector<LogRecord> records() {
        recorder.writer().checkpoint(0, 0);
        RunLog log;
        std::string why;
        EXPECT_TRUE(RunLogReader::read(recorder.writer().pending().data(), recorder.writer().pending().size(),
                                       log, why))
            << why;
        auto out = log.sessions.at(0).records;
        out.pop_back();
        return out;
    }
    static InputDispatcher& input() { return Director::get().input(); }
    RunRecorder recorder;
};

TEST_F(RunRecorderTest, OutsideInputAndEachFramesStepAreRecordedInOrder) {
    input().touchDown(1, {10, 20});
    Director::get().mainLoop(kFrame);
    input().touchMove(1, {11, 21});
    input().touchUp(1, {12, 22});
    recorder.addSlices(2);
    Director::get().mainLoop(kFrame);
    Director::get().mainLoop(kFrame);
    input().keyReleased(6);
    Director::get().mainLoop(5.0f);  // a return from the background: recorded as clamped
    const std::vector<LogRecord> expected = {
        TouchInput{TouchPhase::Down, 1, 10, 20},
        FrameRun{kFrame, 1, 0},
        TouchInput{TouchPhase::Move, 1, 11, 21},
        TouchInput{TouchPhase::Up, 1, 12, 22},
        FrameRun{kFrame, 2, 2},
        KeyInput{6, false},
        FrameRun{Director::kMaxFrameStep, 1, 0},
    };
    EXPECT_EQ(records(), expected);
}

TEST_F(RunRecorderTest, TheSlicesAFixedStepRunsAreRecordedWithTheirFrame) {
    FixedStep logic(1.0 / 60, 10);
    float scale = 1;
    scene->schedule("logic", 0, [&](float dt) { logic.run(dt * scale, [](float) { return true; }); });
    Director::get().mainLoop(kFrame);
    scale = 4;
    Director::get().mainLoop(kFrame);
    Director::get().mainLoop(kFrame / 2);
    scale = 0;
    Director::get().mainLoop(kFrame);
    // Frames of one step in a row are one record, their slices summed.
    const std::vector<LogRecord> expected = {
        FrameRun{kFrame, 2, 1 + 4},
        FrameRun{kFrame / 2, 1, 2},
        FrameRun{kFrame, 1, 0},
    };
    EXPECT_EQ(records(), expected);
}

TEST_F(RunRecorderTest, WhatTheFrameOrALostFocusDoesItselfIsNotRecorded) {
    scene->schedule("cancel", 0, [](float) { Director::get().input().touchCancelAll(); });
    input().touchDown(1, {1, 1});
    Director::get().mainLoop(kFrame);
    scene->unschedule("cancel");
    input().touchDown(2, {2, 2});
    input().focusChanged(false);
    input().focusChanged(true);
    input().touchDown(3, {3, 3});
    input().touchCancelAll();
    const std::vector<LogRecord> expected = {
        TouchInput{TouchPhase::Down, 1, 1, 1},
        FrameRun{kFrame, 1, 0},
        TouchInput{TouchPhase::Down, 2, 2, 2},
        OutsideEvent{LogEvent::FocusLost, 0},
        OutsideEvent{LogEvent::FocusGained, 0},
        TouchInput{TouchPhase::Down, 3, 3, 3},
        TouchInput{TouchPhase::Cancel, static_cast<uint32_t>(InputDispatcher::kAllTouches), 0, 0},
    };
    EXPECT_EQ(records(), expected);
}

TEST_F(RunRecorderTest, NothingIsRecordedWithoutAnActiveRecorder) {
    RunRecorder::setActive(nullptr);
    input().touchDown(1, {1, 1});
    Director::get().mainLoop(kFrame);
    EXPECT_TRUE(records().empty());
}

}  // namespace
