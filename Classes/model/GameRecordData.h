// The snapshot of a run that is exchanged with the store: the 25 board cells, the six upgrade levels and
// the progress (wave, coins, spawn counter). The battle fills it after a cleared wave and at game over;
// a resumed run and the menu read it back from the store; the result scene shows its final board.
//
// The record owns both lists, every DiceData in the first and the ProgressData. Every setter and input
// operation takes ownership of what it is given and frees what it replaces, so a caller never deletes a
// pointer it handed over, nor keeps using one it got before replacing it.
#pragma once

#include <cstdint>
#include <vector>

#include "model/DiceData.h"
#include "model/ProgressData.h"

class GameRecordData {
public:
    // Starts with the initial contents (see dataInit).
    GameRecordData();
    virtual ~GameRecordData();
    GameRecordData(const GameRecordData&) = delete;
    GameRecordData& operator=(const GameRecordData&) = delete;

    // Index = board cell 0..24.
    virtual std::vector<DiceData*>* getDiceDatas();
    virtual void setDiceDatas(std::vector<DiceData*>* list);
    // Index = colour index 0..5.
    virtual std::vector<int64_t>* getUpgrade();
    virtual void setUpgrade(std::vector<int64_t>* list);
    virtual ProgressData* getProgressData();
    virtual void setProgressData(ProgressData* data);

    // The initial contents: 25 empty cells (colour 17 and 16 pips, meaningless markers), upgrade level 1
    // for every colour and a progress of {0, 0, 0}. Frees whatever the record held before.
    void dataInit();
    // Replaces one cell's entry; a cell outside 0..24 changes nothing (the given entry is still freed).
    void inputDiceData(int cell, DiceData* data);
    void inputProgressData(ProgressData* data);

private:
    void freeDiceDatas();

    std::vector<DiceData*>* diceDatas = nullptr;
    std::vector<int64_t>* upgrade = nullptr;
    ProgressData* progressData = nullptr;
};
