// The common ground of the board, dice and missile tests: everything of WaveFixture (headless view,
// assets, a fresh store in a temporary directory, fresh game state, a running scene) plus a stand-in
// for the enemy path (a plain node holding real enemies and the live list the dice shoot at) and
// helpers to build a board from a chosen saved state.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "battle/Board.h"
#include "battle/DiceDot.h"
#include "battle/DiceTower.h"
#include "battle/Enemy.h"
#include "battle/EnemyWay.h"
#include "battle/WaveFixture.h"
#include "model/DiceData.h"
#include "model/GameData.h"
#include "model/TransUtils.h"
#include "store/UserData.h"

// One die of a saved board.
struct SavedDie {
    int cell, colour, pips;
};

class BoardFixture : public WaveFixture {
protected:
    void SetUp() override {
        WaveFixture::SetUp();
        soundsBefore = eng::Audio::get().started().size();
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

    // A board for a resumed run whose snapshot holds `cells`; empty by default.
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

    static std::set<int> occupiedCells(Board* board) {
        std::set<int> cells;
        for (DiceTower* die : *board->getDices()) cells.insert(die->getPosIndex());
        return cells;
    }

    // The children of `parent` that are sprites of `image`.
    static std::vector<eng::Sprite*> spritesOf(const eng::Node* parent, const std::string& image) {
        std::vector<eng::Sprite*> found;
        for (eng::Node* n : parent->children()) {
            auto* s = dynamic_cast<eng::Sprite*>(n);
            if (s != nullptr && s->image() == image) found.push_back(s);
        }
        return found;
    }

    static int countChildren(const eng::Node* parent, const std::string& image) {
        return static_cast<int>(spritesOf(parent, image).size());
    }

    static std::vector<std::string> labelTexts(Board* board) {
        std::vector<std::string> texts;
        for (eng::Node* n : board->children()) {
            if (auto* l = dynamic_cast<eng::Label*>(n)) texts.push_back(l->text());
        }
        return texts;
    }

    // Merge sounds started since the test began (the audio backend lives for the whole process).
    int mixSoundsPlayed() const {
        const auto& started = eng::Audio::get().started();
        return static_cast<int>(
            std::count_if(started.begin() + static_cast<std::ptrdiff_t>(soundsBefore), started.end(),
                          [](const eng::Audio::Started& s) { return s.path == "sound/mix.mp3"; }));
    }

    void setCoins(int64_t coins, int64_t spawnCnt) {
        gd->coin->initNum(coins);
        gd->diceSpawnCnt->initNum(spawnCnt);
    }

    // Missiles in flight, per pip of the die.
    static std::vector<size_t> missilesPerDot(const DiceTower* die) {
        std::vector<size_t> counts;
        for (const DiceDot* dot : die->getDiceDots()) counts.push_back(dot->getMissiles().size());
        return counts;
    }

    eng::Node* way = nullptr;
    EnemyList enemies;
    size_t soundsBefore = 0;
};
