/*
 * Drives AppDelegate through launch, store failures and the move to background and back, then
 * reads the outcome from the Director, the view, the store and the app's failure text. The
 * Director and GameData are process-wide singletons, so the fixture resets what it uses of them
 * around each test. Scene checks go by class name: the first child of the running scene tells
 * which screen was opened.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/Platform.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "scenes/AppDelegate.h"
#include "store/FaultyVfs.h"
#include "store/StoreTestFixture.h"

namespace {

class LaunchTest : public StoreTest {
protected:
    void SetUp() override {
        eng::Director::get().reset();
        eng::Director::get().setView(nullptr);
        // GameData outlives a test, so this flag is cleared each time; the splash checks below
        // must not depend on which test ran before.
        GameData::getInstance()->isSplash = false;
    }
    void TearDown() override {
        eng::Director::get().reset();
        eng::Director::get().setView(nullptr);
    }

    AppDelegate app;
};

TEST_F(LaunchTest, SetsUpTheViewAndTheFrameLoop) {
    eng::Director& director = eng::Director::get();
    // Switched on beforehand so that the false expected below can only come from the launch.
    director.setShowStats(true);
    ASSERT_TRUE(app.launch());

    ASSERT_NE(director.view(), nullptr);
    EXPECT_EQ(director.view()->title(), "Talvex");
    EXPECT_EQ(director.view()->designSize(), eng::Size(1242, 2208));
    EXPECT_TRUE(director.view()->keepScreenOn());
    EXPECT_FALSE(director.showStats());
    EXPECT_EQ(director.frameInterval(), 1.0f / 60.0f);
    EXPECT_NE(director.runningScene(), nullptr);
}

TEST_F(LaunchTest, KeepsAViewThePlatformAlreadyMade) {
    // Installed before the launch: the same pointer afterwards shows the view was kept, and the
    // design size shows it was still configured.
    auto view = eng::Platform::get().createView("window of the platform");
    eng::Director::get().setView(view);
    ASSERT_TRUE(app.launch());
    EXPECT_EQ(eng::Director::get().view(), view.get());
    EXPECT_EQ(view->designSize(), eng::Size(1242, 2208));
}

// Class name of the layer the first scene holds.
std::string firstLayer() {
    eng::Scene* scene = eng::Director::get().runningScene();
    // With no scene or an empty one the answer is a plain string, so a caller's comparison fails
    // readably instead of dereferencing null.
    if (scene == nullptr || scene->children().empty()) return "none";
    return scene->children().front()->className();
}

// The splash is pending when the first scene is made: that scene then carries the splash layer.
bool firstLayerHasSplash() {
    eng::Scene* scene = eng::Director::get().runningScene();
    if (scene == nullptr || scene->children().empty()) return false;
    // Only direct children of the first layer are searched; a splash nested deeper would not
    // count.
    for (const eng::Node* child : scene->children().front()->children()) {
        if (child->className() == "SplashLayer") return true;
    }
    return false;
}

TEST_F(LaunchTest, PreparesTheStoreAndShowsTheMenuUnderTheSplash) {
    ASSERT_TRUE(app.launch());
    EXPECT_EQ(store->getSystemData("DATAVDSADQW"), 5);
    EXPECT_EQ(store->getSystemData("NEWGAMEMAN"), 1);
    RawDb raw(dir.databaseFile());
    EXPECT_EQ(raw.value("select STAGE from GRDTBLE where ID = 0"), 1);
    EXPECT_EQ(firstLayer(), "MenuScene");
    EXPECT_TRUE(firstLayerHasSplash());
}

TEST_F(LaunchTest, ResumesASavedRunInTheBattleUnderTheSplash) {
    // The fixture's own launch prepares the store first, so there is a value to change. With 0 in
    // place of the initial 1, app.launch() opens GameScene instead of MenuScene.
    launch();
    store->setSystemDataTable("NEWGAMEMAN", 0);
    ASSERT_TRUE(app.launch());
    EXPECT_EQ(firstLayer(), "GameScene");
    EXPECT_TRUE(firstLayerHasSplash());
}

// A store that cannot be made (no room on the disk) stops the launch instead of opening a scene from
// reads that returned 0.
TEST_F(LaunchTest, AStoreThatCannotBeMadeStopsTheLaunch) {
    TempWritableDir fresh;
    // From operation 0 every write, truncate, sync and delete fails, but opening a file still goes
    // through. The set-up therefore fails after the open, which is why the expected message goes
    // on to "the store".
    FaultyVfs vfs(FaultyVfs::Mode::Fail, 0);
    EXPECT_FALSE(app.launch());
    EXPECT_EQ(eng::Director::get().runningScene(), nullptr) << "no scene from a store that is not there";
    EXPECT_EQ(app.failure().rfind("Can't open database: the store ", 0), 0u) << app.failure();
}

// Neither at launch nor later does the game end the process: it says why, and the frame loop ends.
TEST_F(LaunchTest, AStoreThatCannotBeOpenedIsTheAppsFailureAtLaunchAndLater) {
    std::remove(dir.databaseFile().c_str());
    // A directory at the database path makes SQLite's open fail. The file has to go first, since
    // mkdir fails on an existing path.
    ASSERT_EQ(mkdir(dir.databaseFile().c_str(), 0700), 0);
    EXPECT_FALSE(app.launch());
    EXPECT_EQ(app.failure().rfind("Can't open database: ", 0), 0u) << app.failure();
    ASSERT_EQ(rmdir(dir.databaseFile().c_str()), 0);
    eng::Director::get().reset();

    ASSERT_TRUE(app.launch()) << "a launch reports its own failure, not an earlier one's";
    EXPECT_EQ(app.failure(), "");
    EXPECT_FALSE(eng::Director::get().isEnding());
    // Asserted here, unlike the first removal, because the successful launch must have left a
    // file.
    ASSERT_EQ(std::remove(dir.databaseFile().c_str()), 0);
    ASSERT_EQ(mkdir(dir.databaseFile().c_str(), 0700), 0);
    // The value is ignored; the read is there to make the store meet the directory after a launch
    // that succeeded.
    UserData::getInstance()->getSystemData(UserData::kBestStage);
    EXPECT_TRUE(eng::Director::get().isEnding()) << "the frame loop ends";
    EXPECT_EQ(app.failure().rfind("Can't open database: ", 0), 0u) << app.failure();
}

TEST_F(LaunchTest, RequestsTheContextAttributes) {
    // Each value differs from the one expected below, so leftovers cannot pass.
    eng::View::setGLAttributes({5, 6, 5, 0, 16, 0});
    app.initGLContextAttributes();
    const eng::GLAttributes a = eng::View::glAttributes();
    EXPECT_EQ(a.red, 8);
    EXPECT_EQ(a.green, 8);
    EXPECT_EQ(a.blue, 8);
    EXPECT_EQ(a.alpha, 8);
    EXPECT_EQ(a.depth, 24);
    EXPECT_EQ(a.stencil, 8);
}

TEST_F(LaunchTest, BackgroundStopsTheFrameLoopAndForegroundRestartsIt) {
    ASSERT_TRUE(app.launch());
    eng::Director::get().startAnimation();
    app.enterBackground();
    EXPECT_FALSE(eng::Director::get().isAnimating());
    app.enterForeground();
    EXPECT_TRUE(eng::Director::get().isAnimating());
}

}  // namespace
