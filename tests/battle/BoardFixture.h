// The common ground of the board, dice and missile tests: everything of WaveFixture (headless view,
// assets, a fresh store in a temporary directory, fresh game state, a running scene) plus a stand-in
// for the enemy path (a plain node holding real enemies and the live list the dice shoot at) and
// helpers to build a board from a chosen saved state.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "battle/Board.h"
#include "battle/DiceDot.h"
#include "battle/DiceTower.h"
#include "battle/Enemy.h"
#include "battle/EnemyWay.h"
#include "model/DiceData.h"
#include "model/GameData.h"
#include "model/TransUtils.h"
#include "battle/WaveFixture.h"
#include "store/UserData.h"

class BoardFixture : public WaveFixture {
protected:
    void SetUp() override {
        WaveFixture::SetUp();
        way = eng::create<eng::Node>();
        scene->addChild(way);
        eng::Random::seed(12345);
    }

    // A real enemy on the path stand-in, at a scene position, with the given hit points.
    Enemy* addEnemy(eng::Vec2 pos, float hp = 1000) {
        auto* e = eng::create<Enemy>();
        e->setPosition(pos);
        e->setHp(hp);
        way->addChild(e);
        enemies.push_back(e);
        return e;
    }

    void setLevel(int colour, int64_t level) {
        gd->upgradeLevel[static_cast<size_t>(colour)]->initNum(level);
    }

    void setAllLevels(int64_t level) {
        for (int c = 0; c < TransUtils::kColorCount; ++c) setLevel(c, level);
    }

    // A board for a resumed run whose snapshot holds `cells` (cell, colour, pips); empty by default.
    struct SavedDie {
        int cell, colour, pips;
    };
    Board* buildResumedBoard(const std::vector<SavedDie>& cells = {}) {
        UserData::getInstance()->setSystemDataTable(UserData::kNewGame, 0);
        for (const SavedDie& d : cells) {
            gd->gameRecordData->inputDiceData(d.cell, new DiceData(true, d.colour, d.pips));
        }
        return addBoard();
    }

    // A board for a new run (one random die, two with the hidden start).
    Board* buildNewRunBoard() {
        UserData::getInstance()->setSystemDataTable(UserData::kNewGame, 1);
        return addBoard();
    }

    Board* addBoard() {
        auto* board = eng::create<Board>();
        scene->addChild(board, 2);
        return board;
    }

    // The stored cell of the saved run, read back from the file.
    DiceData storedCell(int cell) {
        GameRecordData* record = UserData::getInstance()->getGameRecrodData(UserData::kRecordSlot);
        DiceData d = *(*record->getDiceDatas())[static_cast<size_t>(cell)];
        delete record;
        return d;
    }

    // Drags the die on `cell` by `offset` with a real touch sequence and releases it.
    void drag(Board* board, int cell, eng::Vec2 offset) {
        eng::Touch t;
        t.location = TransUtils::diceIndexToWorldPos(cell);
        t.start = t.location;
        ASSERT_TRUE(board->onTouchBegan(t));
        t.location = t.location + offset;
        board->onTouchMoved(t);
        board->onTouchEnded(t);
    }

    // Missiles in flight, per pip of the die.
    static std::vector<size_t> missilesPerDot(const DiceTower* die) {
        std::vector<size_t> counts;
        for (const DiceDot* dot : die->getDiceDots()) counts.push_back(dot->getMissiles().size());
        return counts;
    }

    eng::Node* way = nullptr;
    EnemyList enemies;
};
