/*
 * Keeps the dice list, the saved cells and the dice on screen in step while the player buys, drags
 * and merges. Bought, restored and merged dice alike enter through generateDice, which places the
 * die, records it and triggers the hints. A drag runs from onTouchBegan, which sets selectedDice,
 * through moveSelectDice to changeBoard, which tries mixDice and then sends the die to its cell.
 * Merged dice are first flagged and later dropped by cleanBoard, so a die can have left the list
 * while its node is still shrinking on screen. The handlers clear selectedDice last, because the
 * steps before it read it.
 */
#include "battle/Board.h"

#include <algorithm>
#include <cassert>
#include <optional>

#include "battle/BoardBg.h"
#include "battle/DiceTower.h"
#include "bridge/SoundManager.h"
#include "bridge/UpjuckCheck.h"
#include "engine/base/Log.h"
#include "model/GameData.h"
#include "model/TransUtils.h"
#include "store/UserData.h"

namespace {

// A die's draw order is this minus its cell, so lower rows are drawn above higher ones.
constexpr int kDiceOrderTop = TransUtils::kCellCount;
// With 25 cells the resting dice have orders 25 (cell 0) down to 1 (cell 24), so 26 keeps the
// dragged die above them.
constexpr int kDraggedOrder = TransUtils::kCellCount + 1;
constexpr int kBalloonGlobalOrder = 7;
constexpr int kFingerGlobalOrder = 8;

// Marks the return to normal size after a drop, so that mixDice can stop that one action without
// touching others.
constexpr int kScaleBackTag = 100;
constexpr float kSelectScale = 1.1f;
constexpr float kSelectTime = 0.05f;
constexpr float kReturnTime = 0.1f;
// A drop counts only this far from the home cell's centre or farther (0.3 of a cell).
constexpr float kMixMinDrag = 0.3f * TransUtils::kCellSize;

constexpr eng::Vec2 kBalloonOffset{0, 60};
constexpr eng::Vec2 kBalloonTextOffset{128, 330};
constexpr float kBalloonFontSize = 40;
constexpr float kBalloonFadeTime = 0.3f;
constexpr float kBalloonShowTime = 5.0f;

constexpr float kFingerScale = 1.5f;
constexpr float kFingerFadeTime = 0.5f;
constexpr float kFingerMoveTime = 1.5f;
constexpr float kFingerWaitTime = 0.5f;
constexpr float kFingerRestartTime = 0.15f;

// Both bounds of intIn are included, hence the count minus one: 0 to 5 for six colours.
int randomColor() { return eng::Random::intIn(0, TransUtils::kColorCount - 1); }

int randomCell() { return eng::Random::intIn(0, TransUtils::kCellCount - 1); }

eng::ActionPtr balloonAction() {
    return eng::act::seq(eng::act::fadeIn(kBalloonFadeTime), eng::act::delay(kBalloonShowTime),
                         eng::act::fadeOut(kBalloonFadeTime), eng::act::removeSelf());
}

}  // namespace

Board::Board() : visibleSize(eng::Director::get().visibleSize()) {
    generateBg();
    generateTouch();
    // The hint flags must be settled before the first die is placed, because generateDice reads
    // them to decide on the balloon and the finger. A player whose best stage is past the beginner
    // limit gets neither.
    isNeedMixTutorial = true;
    isNeedInfo.fill(true);
    UserData* store = UserData::getInstance();
    if (store->getSystemData(UserData::kBestStage) > TransUtils::kBeginnerBestWave) {
        isNeedMixTutorial = false;
        isNeedInfo.fill(false);
    }
    if (store->getSystemData(UserData::kNewGame) != 0) {
        generateNewRunDice();
    } else {
        generateSavedDice();
    }
    // Ends the appearing animation of the dice just placed and sets them to full size, so the
    // board opens with its dice already standing.
    renewBoard();
}

void Board::generateBg() {
    boardBg = eng::create<BoardBg>();
    addChild(boardBg, 0);
}

// The handlers hold a bare pointer to this board, so the listener must not call them once the
// board is gone.
void Board::generateTouch() {
    touchListener = std::make_shared<eng::TouchListener>();
    touchListener->began = [this](const eng::Touch& t) { return onTouchBegan(t); };
    touchListener->moved = [this](const eng::Touch& t) { onTouchMoved(t); };
    touchListener->ended = [this](const eng::Touch& t) { onTouchEnded(t); };
    touchListener->cancelled = [this](const eng::Touch& t) { onTouchCancelled(t); };
    addTouchListener(touchListener);
}

void Board::generateNewRunDice() {
    int cell = randomCell();
    int colour = randomColor();
    generateDice(cell, colour, 1);
    if (!GameData::getInstance()->isHiddenStart) return;
    // The neighbouring cell is free by construction: cell 7 gives 8, and the last cell, 24, steps
    // back to 23 instead of leaving the board.
    int second = cell == TransUtils::kCellCount - 1 ? cell - 1 : cell + 1;
    generateDice(second, randomColor(), 1);
}

void Board::generateSavedDice() {
    const std::vector<DiceData*>& saved = *GameData::getInstance()->gameRecordData->getDiceDatas();
    isRestoring = true;
    for (int cell = 0; cell < TransUtils::kCellCount; ++cell) {
        const DiceData* data = saved[static_cast<size_t>(cell)];
        if (!data->isExist) continue;
        // A colour no die has (a damaged or edited file) could neither be shown nor fire: the die keeps
        // its pips and takes a colour as a merge gives one. Pip counts out of range are brought into
        // range by the die itself.
        int colour = data->colorType;
        if (!TransUtils::isColor(colour)) {
            colour = randomColor();
            eng::log("saved run: the die on cell %d has colour %d, which no die has; it takes colour %d",
                     cell, static_cast<int>(data->colorType), colour);
        }
        // Cleared before the die is placed, so a colour the player already owns in the saved run
        // brings up no balloon.
        isNeedInfo[static_cast<size_t>(colour)] = false;
        generateDice(cell, colour, data->level);
        // A stored pair shows the player has had two dice of one colour before. The earlier die of
        // the pair already finds its partner in the saved data, so the finger is switched off
        // before the second die is placed.
        bool hasPair = std::any_of(saved.begin(), saved.end(), [data](const DiceData* other) {
            return other != data && other->isExist && other->colorType == data->colorType;
        });
        if (isNeedMixTutorial && hasPair) isNeedMixTutorial = false;
    }
    isRestoring = false;
}

bool Board::getIsNeedInfo(int colour) const {
    return TransUtils::isColor(colour) && isNeedInfo[static_cast<size_t>(colour)];
}

void Board::update(float dt) {
    for (DiceTower* die : dices) die->update(dt);
}

void Board::waveStart() {
    for (DiceTower* die : dices) die->waveStart();
}

void Board::gameOverAction(float t) {
    for (DiceTower* die : dices) die->gameOverAction(t);
}

DiceTower* Board::getDiceFromPosIndex(int cell) const {
    auto found = std::find_if(dices.begin(), dices.end(),
                              [cell](const DiceTower* die) { return die->getPosIndex() == cell; });
    return found != dices.end() ? *found : nullptr;
}

bool Board::spawnDice() {
    // The full board must be ruled out first, because the search below draws random cells until it
    // hits a free one and would otherwise never end. With one free cell of 25 it takes 25 draws on
    // average.
    if (dices.size() >= static_cast<size_t>(TransUtils::kCellCount)) return false;
    GameData* gd = GameData::getInstance();
    if (gd->coin->getNum() < TransUtils::spawnCostBySpawnCnt(gd->diceSpawnCnt->getNum())) return false;
    int cell = randomCell();
    while (getDiceFromPosIndex(cell) != nullptr) cell = randomCell();
    generateDice(cell, randomColor(), 1);
    return true;
}

void Board::generateDice(int cell, int colour, int pips) {
    // Saved dice are checked before they come here; a die on no cell or of no colour is a bug.
    assert(TransUtils::isCell(cell) && "a die on a cell outside the board");
    assert(TransUtils::isColor(colour) && "a die of a colour outside the six");
    auto* die = eng::create<DiceTower>(colour, pips);
    die->setPosition(TransUtils::diceIndexToWorldPos(cell));
    die->setPosIndex(cell);
    addChild(die, kDiceOrderTop - cell);
    // The die joins the list before the counts and the tutorial check below, so both take it into
    // account.
    dices.push_back(die);
    // The die's own pip count: a merge of two seven-pip dice asks for eight and gets seven.
    diceDataRecord(cell, true, colour, die->getDiceDotNum());
    UpjuckCheck::diceUpjuckCheck(colourCounts());
    showInfoBalloon(colour, cell);
    showMixTutorial();
}

std::array<int, TransUtils::kColorCount> Board::colourCounts() const {
    std::array<int, TransUtils::kColorCount> counts{};
    for (const DiceTower* die : dices) {
        // A die merged away waits in the list for the board's clean-up; it is no longer on the board.
        if (die->getIsIgnore()) continue;
        const int colour = die->getColorIndex();
        if (TransUtils::isColor(colour)) ++counts[static_cast<size_t>(colour)];
    }
    return counts;
}

void Board::diceDataRecord(int cell, bool isExist, int colour, int pips) {
    // During a wave the scene saves the whole board after it; restored dice are already stored.
    assert(TransUtils::isCell(cell) && "a saved cell outside the board");
    assert((!isExist ||
            (TransUtils::isColor(colour) && pips >= DiceTower::kMinDots && pips <= DiceTower::kMaxDots)) &&
           "a saved die of no colour or with pips outside 1..7");
    // The checks above run before this exit, so in debug builds a bad value is caught even when
    // nothing would be written.
    if (GameData::getInstance()->isWave || isRestoring) return;
    DiceData data(isExist, colour, pips);
    UserData::getInstance()->setGameRecrodDiceData(UserData::kRecordSlot, cell, &data);
}

bool Board::onTouchBegan(const eng::Touch& touch) {
    // The 0.6 s before the save after a cleared wave: the board must stay as it will be saved.
    if (GameData::getInstance()->isWaveClear) return false;
    // Cuts short what an earlier drop left running and puts the dice on their cells, so the search
    // below compares the touch with resting positions.
    renewBoard();
    touchStartPos = touch.location;
    for (DiceTower* die : dices) {
        if (die->position().distance(touchStartPos) <= TransUtils::kPickRadius) {
            selectDice(die);
            mixAreaBgOn();
            break;
        }
    }
    return true;
}

void Board::onTouchMoved(const eng::Touch& touch) {
    if (selectedDice != nullptr) moveSelectDice(touch.location - touchStartPos);
}

void Board::onTouchEnded(const eng::Touch&) {
    if (selectedDice == nullptr) return;
    // The highlights go off before the drop is resolved: a merge takes both dice out of the list,
    // and this loop would no longer reach them.
    mixAreaBgOff();
    changeBoard();
    selectedDice = nullptr;
}

void Board::onTouchCancelled(const eng::Touch&) {
    if (selectedDice == nullptr) return;
    mixAreaBgOff();
    cancelSelectDice();
    selectedDice = nullptr;
}

void Board::selectDice(DiceTower* die) {
    selectedDice = die;
    die->stopAllActions();
    die->setLocalOrder(kDraggedOrder);
    die->runAction(eng::act::scaleTo(kSelectTime, kSelectScale));
}

void Board::mixAreaBgOn() {
    for (DiceTower* die : dices) {
        // The dragged die equals itself, so it blinks along with its possible partners.
        bool same = die->getColorIndex() == selectedDice->getColorIndex() &&
                    die->getDiceDotNum() == selectedDice->getDiceDotNum();
        die->mixAreaBgOn(same);
    }
}

void Board::mixAreaBgOff() {
    for (DiceTower* die : dices) die->mixAreaBgOff();
}

void Board::moveSelectDice(eng::Vec2 offset) {
    // The limits are the centres of the corner cells. std::clamp needs low not above high, so cell
    // positions must grow along a row and from row to row. The offset counts from the start of the
    // touch and is added to the home cell, so the die keeps its distance to the finger and
    // clamping leaves no lasting shift.
    eng::Vec2 low = TransUtils::diceIndexToWorldPos(0);
    eng::Vec2 high{TransUtils::diceIndexToWorldPos(TransUtils::kBoardColumns - 1).x,
                   TransUtils::diceIndexToWorldPos(TransUtils::kCellCount - TransUtils::kBoardColumns).y};
    eng::Vec2 p = TransUtils::diceIndexToWorldPos(selectedDice->getPosIndex()) + offset;
    selectedDice->setPosition(std::clamp(p.x, low.x, high.x), std::clamp(p.y, low.y, high.y));
}

void Board::changeBoard() {
    DiceTower* die = selectedDice;
    die->runAction(eng::act::scaleTo(kSelectTime, 1.0f), kScaleBackTag);
    eng::Vec2 drag = die->position() - TransUtils::diceIndexToWorldPos(die->getPosIndex());
    int target = TransUtils::WorldPosToDiceIndex(die->position());
    // mixDice stands last because it changes the board as soon as it accepts. A position off the
    // board gives a negative target, on which no die stands, and a drop on the home cell finds the
    // dragged die itself, which mixDice refuses.
    if (drag.length() >= kMixMinDrag && getDiceFromPosIndex(target) != nullptr && mixDice(target)) {
        // Set only after the merge, since mixRecord needs the old index to empty the home cell.
        // The die has left the list by now; the new index just makes it glide onto the target in
        // 0.1 s while it shrinks for 0.2 s.
        die->setPosIndex(target);
    }
    cleanBoard();
    die->runAction(eng::act::moveTo(kReturnTime, TransUtils::diceIndexToWorldPos(die->getPosIndex())));
    die->setLocalOrder(target >= 0 ? kDiceOrderTop - target : kDraggedOrder);
}

void Board::cancelSelectDice() {
    DiceTower* die = selectedDice;
    const int home = die->getPosIndex();
    die->runAction(eng::act::scaleTo(kSelectTime, 1.0f), kScaleBackTag);
    die->runAction(eng::act::moveTo(kReturnTime, TransUtils::diceIndexToWorldPos(home)));
    die->setLocalOrder(kDiceOrderTop - home);
}

bool Board::mixDice(int cell) {
    DiceTower* other = getDiceFromPosIndex(cell);
    if (other == nullptr || other == selectedDice) return false;
    // Unequal dice are turned away before anything is changed, so a refused merge leaves both as
    // they were.
    if (other->getColorIndex() != selectedDice->getColorIndex() ||
        other->getDiceDotNum() != selectedDice->getDiceDotNum()) {
        return false;
    }
    // changeBoard has already started the growth back to scale 1. Left running, it would compete
    // with the shrinking to 0 that cleanAction starts.
    selectedDice->stopActionsByTag(kScaleBackTag);
    selectedDice->setIsIgnore(true);
    other->setIsIgnore(true);
    mixRecord(other, cell);
    SoundManager::effectSound(SoundManager::kMixSound, false);
    return true;
}

void Board::mixRecord(DiceTower* other, int cell) {
    // Both emptied cells and the new die reach the store together, or not at all. During a wave
    // nothing is written, so no connection is opened either.
    std::optional<UserData::Transaction> batch;
    if (!GameData::getInstance()->isWave) batch.emplace();
    // Colour 1 and one pip are mere fillers: a cell marked as empty is skipped on loading. Both
    // cells are emptied before the new die is recorded, because it takes over the target cell; the
    // other way round its record would be wiped.
    diceDataRecord(selectedDice->getPosIndex(), false, 1, 1);
    diceDataRecord(other->getPosIndex(), false, 1, 1);
    // The old pair leaves the list first, so a lookup of this cell finds the new die and the
    // tutorial check can't pair it with a merged one. The dragged die can still be read below, as
    // cleanAction removes it only after its shrinking ends. Two dice of 3 pips thus ask for one of
    // 4.
    cleanBoard();
    generateDice(cell, randomColor(), selectedDice->getDiceDotNum() + 1);
}

void Board::cleanBoard() {
    for (auto it = dices.begin(); it != dices.end();) {
        if ((*it)->getIsIgnore()) {
            (*it)->cleanAction();
            // This drops the pointer, not the node, which removes itself after shrinking. From
            // here on the board no longer steps the die, so its missiles stop flying and vanish
            // with it.
            it = dices.erase(it);
        } else {
            ++it;
        }
    }
}

void Board::renewBoard() {
    // Merged dice must leave the list first: stopping their actions below would also cancel the
    // one that removes them.
    cleanBoard();
    for (DiceTower* die : dices) {
        die->setScale(1.0f);
        die->stopAllActions();
        die->setPosition(TransUtils::diceIndexToWorldPos(die->getPosIndex()));
        // Undoes the raised order of a dragged die; cell 7 returns to 25 - 7 = 18.
        die->setLocalOrder(kDiceOrderTop - die->getPosIndex());
    }
}

void Board::showInfoBalloon(int colour, int cell) {
    if (!getIsNeedInfo(colour)) return;
    isNeedInfo[static_cast<size_t>(colour)] = false;
    // The balloon's foot sits 60 above the cell's centre, and the word hangs by its top right
    // corner: a centre at (100, 200) gives (100, 260) and (228, 590). Both start invisible and go
    // after 0.3 + 5 + 0.3 = 5.6 s.
    eng::Vec2 at = TransUtils::diceIndexToWorldPos(cell) + kBalloonOffset;
    auto* balloon = eng::create<eng::Sprite>("texture/balloon/" + std::to_string(colour) + ".png");
    balloon->setAnchor({0.5f, 0});
    balloon->setOpacity(0);
    balloon->setGlobalOrder(kBalloonGlobalOrder);
    balloon->setPosition(at);
    addChild(balloon);
    auto* word =
        eng::create<eng::Label>(TransUtils::elementWord(colour), TransUtils::kFont, kBalloonFontSize);
    word->setTint(eng::kBlack);
    word->setAnchor({1, 1});
    word->setOpacity(0);
    word->setGlobalOrder(kBalloonGlobalOrder);
    word->setPosition(at + kBalloonTextOffset);
    addChild(word);
    balloon->runAction(balloonAction());
    word->runAction(balloonAction());
}

void Board::showMixTutorial() {
    if (!isNeedMixTutorial) return;
    // Takes the first two dice of one colour in creation order, and the flag then blocks any
    // repeat on this board. The finger slides from the older die to the newer one, jumps back,
    // slides again and is gone after 4.65 s.
    for (size_t i = 0; i < dices.size(); ++i) {
        for (size_t j = 0; j < dices.size(); ++j) {
            if (i == j || dices[i]->getColorIndex() != dices[j]->getColorIndex()) continue;
            isNeedMixTutorial = false;
            eng::Vec2 from = dices[i]->position();
            eng::Vec2 to = dices[j]->position();
            auto* finger = eng::create<eng::Sprite>("texture/howto/finger.png");
            finger->setPosition(from);
            finger->setAnchor({0, 1});
            finger->setGlobalOrder(kFingerGlobalOrder);
            finger->setScale(kFingerScale);
            finger->setOpacity(0);
            addChild(finger);
            finger->runAction(
                eng::act::seq(eng::act::fadeIn(kFingerFadeTime), eng::act::moveTo(kFingerMoveTime, to),
                              eng::act::delay(kFingerWaitTime), eng::act::moveTo(0, from),
                              eng::act::delay(kFingerRestartTime), eng::act::moveTo(kFingerMoveTime, to),
                              eng::act::fadeOut(kFingerFadeTime), eng::act::removeSelf()));
            return;
        }
    }
}
