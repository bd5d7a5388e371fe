// The common ground of the HUD tests: the headless view and built assets, a fresh store in a temporary
// directory, fresh game state, and a running scene that holds a stand-in of the battle scene's layout
// (a root node with the interface node under it, the HUD in that). Inputs go through the engine's real
// touch and key dispatch, so the buttons' containers, the touch guards and the draw order take part.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "game/GameUiLayer.h"
#include "model/GameData.h"
#include "store/RawDb.h"
#include "store/TempWritableDir.h"
#include "store/UserData.h"
#include "support/FreshGame.h"

// Public, so that the tables of cases can drive the fixture.
class HudFixture : public ::testing::Test {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        eng::Director::get().reset();
        eng::Files::setAssetDir(TALVEX_ASSET_DIR);
        dataDir = std::make_unique<TempWritableDir>();
        openDesignView();
        gd = freshGameData();
        store = UserData::getInstance();
        scene = eng::create<eng::Scene>();
        root = eng::create<eng::Node>();
        scene->addChild(root);
        uiNode = eng::create<eng::Node>();
        root->addChild(uiNode);
        eng::Director::get().runWithScene(scene);
        eng::Director::get().mainLoop(0);
    }

    void TearDown() override {
        if (eng::Director::get().isPaused()) eng::Director::get().resume();
        eng::Director::get().reset();
        dataDir.reset();
    }

    // Builds the HUD the way the battle scene does; its start callback starts a "wave" the way the
    // scene's stageStart would, and the spawn callback answers spawnAnswer.
    GameUiLayer* buildHud() {
        hud = eng::create<GameUiLayer>();
        hud->setStartFunc([this] {
            ++startCalls;
            if (gd->playState != 1 || gd->isWave) return;
            hud->changeUi(true);
            gd->isWave = true;
        });
        hud->setSpawnFunc([this] {
            ++spawnCalls;
            return spawnAnswer;
        });
        uiNode->addChild(hud);
        // The battle scene hands the back key to the HUD.
        backKey = std::make_shared<eng::KeyListener>();
        backKey->released = [this](int code) {
            if (code == eng::kKeyBack) hud->backBtn();
        };
        root->addKeyListener(backKey);
        gd->playState = 1;
        return hud;
    }

    // Real-time frames: actions and timers; the HUD's tick runs as the battle scene would run it.
    void frames(float seconds, float dt = kFrame) {
        for (float t = 0; t < seconds - dt / 2; t += dt) {
            eng::Director::get().mainLoop(dt);
            if (hud && gd->playState == 1 && !eng::Director::get().isPaused()) hud->update(dt);
        }
    }

    static eng::Vec2 centreOf(const eng::Node* n) {
        const eng::Rect r = n->boundsInWorld();
        return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
    }

    void down(eng::Vec2 p) { eng::Director::get().input().touchDown(1, p); }
    void up(eng::Vec2 p) { eng::Director::get().input().touchUp(1, p); }
    void tap(eng::Vec2 p) {
        down(p);
        up(p);
    }
    void tap(const eng::Node* n) { tap(centreOf(n)); }
    void back() { eng::Director::get().input().keyReleased(eng::kKeyBack); }

    void setCoins(int64_t coins) { gd->coin->initNum(coins); }

    // How many times a sound was started since launch.
    static int soundCount(const std::string& path) {
        const auto& s = eng::Audio::get().started();
        return static_cast<int>(
            std::count_if(s.begin(), s.end(), [&](const eng::Audio::Started& x) { return x.path == path; }));
    }

    int64_t storedValue(const std::string& column) {
        RawDb db(dataDir->databaseFile());
        return db.value("select " + column + " from GRDTBLE where ID = 0");
    }
    // Makes every later update of a column of the saved run fail, as a full disk or a damaged file would.
    void failUpdatesOf(const std::string& column) {
        RawDb db(dataDir->databaseFile());
        db.exec("create trigger fail_" + column + " before update of " + column +
                " on GRDTBLE begin select raise(abort, 'refused'); end;");
    }

    std::unique_ptr<TempWritableDir> dataDir;
    UserData* store = nullptr;
    GameData* gd = nullptr;
    eng::Scene* scene = nullptr;
    eng::Node* root = nullptr;
    eng::Node* uiNode = nullptr;
    GameUiLayer* hud = nullptr;
    std::shared_ptr<eng::KeyListener> backKey;
    int startCalls = 0;
    int spawnCalls = 0;
    bool spawnAnswer = true;
};
