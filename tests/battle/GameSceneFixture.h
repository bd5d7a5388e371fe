// Runs the real battle scene on the headless backend, with the store in a temporary writable
// directory, and drives it the way a player and the application lifecycle would: frames, taps,
// waves won by killing every enemy, waves lost by enemies that cannot be hurt, and a close of the
// application followed by a launch straight into the battle.
#pragma once

#include <functional>

#include "WaveFixture.h"
#include "battle/Board.h"
#include "battle/DiceTower.h"
#include "battle/Enemy.h"
#include "battle/EnemyWay.h"
#include "game/GameScene.h"
#include "model/GameRecordData.h"

class GameSceneFixture : public WaveFixture {
protected:
    static constexpr eng::Vec2 kOneMoreBtn{441, 1104};
    static constexpr eng::Vec2 kEndBtn{801, 1104};

    void SetUp() override {
        WaveFixture::SetUp();
        // Past the beginner's best wave, so no how-to popup holds the battle.
        store()->setSystemDataTable(UserData::kBestStage, 21);
    }

    static UserData* store() { return UserData::getInstance(); }

    // Builds the battle as the menu or the launch does (without the splash) and runs it.
    GameScene* startGame() {
        gd->isSplash = false;
        eng::Director::get().replaceScene(GameScene::createScene(), 0);
        eng::Director::get().mainLoop(kFrame);
        game = runningLayer<GameScene>();
        return game;
    }

    // The application is closed (everything in memory goes) and launched again into the battle.
    GameScene* relaunch() {
        eng::Director::get().reset();
        openDesignView();
        gd->dataInit();  // a new process starts from fresh state
        gd->isSplash = false;
        eng::Director::get().runWithScene(GameScene::createScene());
        eng::Director::get().mainLoop(kFrame);
        game = runningLayer<GameScene>();
        return game;
    }

    template <class T>
    T* runningLayer() const {
        eng::Scene* s = eng::Director::get().runningScene();
        if (s == nullptr || s->children().empty()) return nullptr;
        return dynamic_cast<T*>(s->children().front());
    }

    std::string runningLayerName() const {
        eng::Scene* s = eng::Director::get().runningScene();
        return s && !s->children().empty() ? s->children().front()->className() : "";
    }

    EnemyList& enemies() const { return *game->getEnemyWay()->getEnemies(); }

    void tap(eng::Vec2 p) {
        eng::Director::get().input().touchDown(7, p);
        frames(0.05f);
        eng::Director::get().input().touchUp(7, p);
        frames(kFrame);
    }

    // Answers the extra-chance offer the way a player can: once its buttons have faded in whole.
    void answerOffer(eng::Vec2 button) {
        frames(kOfferFadeIn);
        tap(button);
    }
    static constexpr float kOfferFadeIn = 1.05f;

    // Frames until `done` holds; false when it did not within `limit` seconds.
    bool runUntil(const std::function<bool()>& done, float limit = 120) {
        for (float t = 0; t < limit; t += kFrame) {
            if (done()) return true;
            eng::Director::get().mainLoop(kFrame);
        }
        return done();
    }

    // Starts the next wave and kills every enemy as it comes, until the wave is cleared.
    bool winWave() {
        game->stageStart();
        if (!gd->isWave) return false;
        return runUntil([this] {
            for (Enemy* e : enemies()) e->demaged(e->getHp() + 1, false);
            return !gd->isWave;
        });
    }

    // Starts the next wave and keeps every enemy unhurt until one reaches the end.
    bool loseWave() {
        game->stageStart();
        if (!gd->isWave) return false;
        return runUntil([this] {
            for (Enemy* e : enemies()) e->setHp(1e9f);
            return !gd->isWave;
        });
    }

    // The board as cell -> (colour, pips), live or stored.
    struct Cell {
        bool exist = false;
        int colour = 0, pips = 0;
        bool operator==(const Cell& o) const {
            return exist == o.exist && (!exist || (colour == o.colour && pips == o.pips));
        }
    };
    std::vector<Cell> liveBoard() const {
        std::vector<Cell> cells(TransUtils::kCellCount);
        for (int i = 0; i < TransUtils::kCellCount; ++i) {
            if (DiceTower* d = game->getBoard()->getDiceFromPosIndex(i)) {
                cells[i] = {true, d->getColorIndex(), d->getDiceDotNum()};
            }
        }
        return cells;
    }
    static std::vector<Cell> boardOf(GameRecordData* record) {
        std::vector<Cell> cells(TransUtils::kCellCount);
        for (int i = 0; i < TransUtils::kCellCount; ++i) {
            const DiceData* d = (*record->getDiceDatas())[i];
            if (d->isExist) cells[i] = {true, d->colorType, d->level};
        }
        return cells;
    }

    GameScene* game = nullptr;
};
