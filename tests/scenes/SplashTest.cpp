// The start-up splash: whichever scene comes first gets it, the content waits for it, the sounds are
// preloaded and the game service is asked to connect once at 1.0 s; later scenes build at once.

#include <gmock/gmock.h>

#include <functional>

#include "SceneFixture.h"
#include "bridge/GSCommunicator.h"
#include "bridge/SoundManager.h"
#include "game/GameScene.h"
#include "scenes/SplashLayer.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class SplashTest : public SceneFixture {
protected:
    // Searches the direct children alone and returns null when none is a SplashLayer, which is how
    // the tests see that the splash has gone.
    SplashLayer* splashOf(eng::Node* layer) const {
        for (eng::Node* child : layer->children())
            if (auto* s = dynamic_cast<SplashLayer*>(child)) return s;
        return nullptr;
    }
};

// isBuilt casts with static_cast, unchecked, so it must be given the layer of the scene that the
// same case's create made.
struct FirstSceneCase {
    const char* name;
    std::function<eng::Scene*()> create;
    std::function<bool(eng::Node*)> isBuilt;
};

TEST_F(SplashTest, TheFirstSceneWaitsTwoSecondsUnderTheSplash) {
    const std::vector<FirstSceneCase> cases = {
        {"menu", [] { return MenuScene::createScene(); },
         [](eng::Node* l) { return static_cast<MenuScene*>(l)->getIsBuilt(); }},
        {"battle", [] { return GameScene::createScene(); },
         [](eng::Node* l) { return static_cast<GameScene*>(l)->getIsBuilt(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The call log and the flag carry over between cases: without the clear, calls().at(0)
        // below would be the menu's reconnect in the battle case, and the flag must be raised
        // again because making the menu scene lowered it.
        Communicator::clearCalls();
        gd->isSplash = true;
        eng::Scene* scene = c.create();
        EXPECT_FALSE(gd->isSplash) << "the splash clears the flag when it is created";
        eng::Director::get().replaceScene(scene);
        // Taken before the first frame runs, so the call time checked below counts from the scene
        // change.
        double start = eng::Director::get().time();
        frames(kFrame);
        eng::Node* layer = runningLayer<eng::Node>();
        ASSERT_NE(layer, nullptr);
        SplashLayer* splash = splashOf(layer);
        ASSERT_NE(splash, nullptr);
        EXPECT_FLOAT_EQ(splash->getSplashTime(), 2.0f);
        ASSERT_NE(splash->getIconSpr(), nullptr);
        EXPECT_EQ(splash->getIconSpr()->image(), "texture/splash/icon.png");
        EXPECT_EQ(centreOf(splash->getIconSpr()).x, 621);
        EXPECT_EQ(centreOf(splash->getIconSpr()).y, 1104);

        // The steps straddle both deadlines: one frame plus 0.9 s stays short of 1.0 s, a further
        // 0.2 s reaches about 1.1 s, and the next 1.0 s about 2.1 s, past the splash's 2.0 s.
        frames(0.9f);
        EXPECT_THAT(javaMethods("reconnect"), IsEmpty());
        frames(0.2f);
        EXPECT_THAT(javaMethods("reconnect"), ElementsAre("reconnect"));
        EXPECT_NEAR(Communicator::calls().at(0).t - start, 1.0, 0.05);
        EXPECT_FALSE(c.isBuilt(layer));
        ASSERT_NE(splashOf(layer), nullptr);

        frames(1.0f);
        EXPECT_TRUE(c.isBuilt(layer));
        EXPECT_EQ(splashOf(layer), nullptr);
        frames(3.0f);
        EXPECT_EQ(javaMethods("reconnect").size(), 1u);
    }
}

TEST_F(SplashTest, TheSplashPreloadsEverySoundOnceInOrder) {
    gd->isSplash = true;
    show(MenuScene::createScene());
    EXPECT_EQ(audioOps("preloadEffect"), SoundManager::soundCatalogue());
    // Outlasts the 2.0 s splash; the flag is not raised again, so the two later scenes must add no
    // preloads.
    frames(2.5f);
    show(GameScene::createScene());
    frames(0.5f);
    show(MenuScene::createScene());
    EXPECT_EQ(audioOps("preloadEffect").size(), SoundManager::soundCatalogue().size());
}

TEST_F(SplashTest, TheSplashRegistersTheGameServiceData) {
    // Clears what an earlier test may have left in the shared communicator, so a match below comes
    // from the splash.
    GSCommunicator::addPopupMessage({});
    GSCommunicator::addAndroidIdx({});
    gd->isSplash = true;
    show(MenuScene::createScene());
    EXPECT_EQ(GSCommunicator::getInstance()->getPopupMessages(), achievementCatalogue());
    EXPECT_EQ(GSCommunicator::getInstance()->getAndroidIdx(), achievementServiceIds());
}

TEST_F(SplashTest, LaterScenesBuildAtOnceWithoutASplash) {
    MenuScene* menu = showMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->getIsBuilt());
    EXPECT_EQ(splashOf(menu), nullptr);
    frames(2.0f);
    EXPECT_THAT(javaMethods("reconnect"), IsEmpty());
    EXPECT_THAT(audioOps("preloadEffect"), IsEmpty());
}

TEST_F(SplashTest, InputDuringTheSplashReachesNothing) {
    gd->isSplash = true;
    show(MenuScene::createScene());
    for (eng::Vec2 p : {eng::Vec2{621, 1950}, eng::Vec2{1230, 435}, eng::Vec2{217, 160}}) tap(p);
    back();
    // Runs beyond the end of the splash, so input held back and delivered to the finished menu
    // would show up too.
    frames(2.5f);
    EXPECT_EQ(runningLayerName(), "MenuScene");
    EXPECT_THAT(javaMethods("onToast"), IsEmpty());
    EXPECT_THAT(javaMethods("onBackKey"), IsEmpty());
    EXPECT_THAT(javaMethods("goUrlLink"), IsEmpty());
    EXPECT_FALSE(runningLayer<MenuScene>()->getIsSceneChange());
}

}  // namespace
