// The common ground of the HUD tests: FreshGameFixture's headless engine, fresh store and game state,
// and in its running scene a stand-in of the battle scene's layout (a root node with the interface
// node under it, the HUD in that). Inputs go through the engine's real touch and key dispatch, so the
// buttons' containers, the touch guards and the draw order take part.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "game/GameUiLayer.h"
#include "model/GameData.h"
#include "store/RawDb.h"
#include "store/UserData.h"
#include "support/FreshGameFixture.h"

// Public, so that the tables of cases can drive the fixture.
class HudFixture : public FreshGameFixture {
public:
    void SetUp() override {
        FreshGameFixture::SetUp();
        store = UserData::getInstance();
        root = eng::create<eng::Node>();
        scene->addChild(root);
        uiNode = eng::create<eng::Node>();
        root->addChild(uiNode);
    }

    // Builds the HUD the way the battle scene does; its start callback starts a "wave" the way the
    // scene's stageStart would, and the spawn callback answers spawnAnswer.
    GameUiLayer* buildHud() {
        hud = eng::create<GameUiLayer>();
        hud->setStartFunc([this] {
            ++startCalls;
            if (gd->playState != PlayState::Playing || gd->isWave) return;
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
        gd->playState = PlayState::Playing;
        return hud;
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
        RawDb db(databaseFile());
        return db.value("select " + column + " from GRDTBLE where ID = 0");
    }
    // Makes every later update of a column of the saved run fail, as a full disk or a damaged file would.
    void failUpdatesOf(const std::string& column) {
        RawDb db(databaseFile());
        db.exec("create trigger fail_" + column + " before update of " + column +
                " on GRDTBLE begin select raise(abort, 'refused'); end;");
    }

    UserData* store = nullptr;
    eng::Node* root = nullptr;
    eng::Node* uiNode = nullptr;
    GameUiLayer* hud = nullptr;
    std::shared_ptr<eng::KeyListener> backKey;
    int startCalls = 0;
    int spawnCalls = 0;
    bool spawnAnswer = true;

protected:
    // The HUD's tick runs after each frame as the battle scene would run it.
    void afterFrame(float dt) override {
        if (hud && gd->playState == PlayState::Playing && !eng::Director::get().isPaused()) hud->update(dt);
    }
};
