/*
 * Holds a run's snapshot in raw owned pointers. The setters free the old object before storing the
 * new one, and dataInit goes through them, so the same code serves construction and later resets.
 */
#include "model/GameRecordData.h"

#include <cassert>

#include "model/TransUtils.h"

namespace {

// Markers of a cell that was never filled; a reader must look at isExist first.
constexpr int32_t kEmptyColorType = 17;
constexpr int32_t kEmptyLevel = 16;
constexpr int64_t kInitialUpgrade = 1;

}  // namespace

GameRecordData::GameRecordData() { dataInit(); }

GameRecordData::~GameRecordData() {
    freeDiceDatas();
    delete upgrade;
    delete progressData;
}

std::vector<DiceData*>* GameRecordData::getDiceDatas() { return diceDatas; }

void GameRecordData::setDiceDatas(std::vector<DiceData*>* list) {
    assert((list == nullptr || list->size() == static_cast<size_t>(TransUtils::kCellCount)) &&
           "a record holds the board's 25 cells");
    // Setting the list already held must return early, or it would be freed and then kept as a
    // dangling pointer.
    if (list == diceDatas) return;
    freeDiceDatas();
    diceDatas = list;
}

std::vector<int64_t>* GameRecordData::getUpgrade() { return upgrade; }

void GameRecordData::setUpgrade(std::vector<int64_t>* list) {
    assert((list == nullptr || list->size() == static_cast<size_t>(TransUtils::kColorCount)) &&
           "a record holds the six colours' levels");
    if (list == upgrade) return;
    delete upgrade;
    upgrade = list;
}

ProgressData* GameRecordData::getProgressData() { return progressData; }

void GameRecordData::setProgressData(ProgressData* data) {
    if (data == progressData) return;
    delete progressData;
    progressData = data;
}

// Pointers obtained earlier from the getters are invalid after this call, since all three parts
// are replaced.
void GameRecordData::dataInit() {
    auto* cells = new std::vector<DiceData*>();
    cells->reserve(TransUtils::kCellCount);
    for (int i = 0; i < TransUtils::kCellCount; ++i) {
        cells->push_back(new DiceData(false, kEmptyColorType, kEmptyLevel));
    }
    setDiceDatas(cells);
    setUpgrade(new std::vector<int64_t>(TransUtils::kColorCount, kInitialUpgrade));
    setProgressData(new ProgressData(0, 0, 0));
}

// Ownership passes in even on failure: with 25 cells, an entry for cell 25 or -1 is deleted at
// once, so the caller must not touch it afterwards.
void GameRecordData::inputDiceData(int cell, DiceData* data) {
    if (diceDatas == nullptr || cell < 0 || cell >= static_cast<int>(diceDatas->size())) {
        delete data;
        return;
    }
    DiceData*& slot = (*diceDatas)[cell];
    // Storing the entry a cell already holds must not delete it.
    if (slot != data) delete slot;
    slot = data;
}

void GameRecordData::inputProgressData(ProgressData* data) { setProgressData(data); }

void GameRecordData::freeDiceDatas() {
    if (diceDatas == nullptr) return;
    for (DiceData* d : *diceDatas) delete d;
    delete diceDatas;
    // Clearing the pointer makes a second call harmless and keeps the setter from comparing
    // against freed memory.
    diceDatas = nullptr;
}
