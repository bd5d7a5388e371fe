// The start the in-process game tests share: the headless view at the game's design size, and the live
// game state of a first launch over a store freshly made in the current writable folder.
#pragma once

#include "engine/Engine.h"
#include "model/GameData.h"
#include "model/TransUtils.h"
#include "store/UserData.h"

// Opens the view at the portrait design size the game lays itself out in, as the launch does.
inline void openDesignView() {
    auto view = eng::Platform::get().createView("Talvex");
    view->setDesignResolution(TransUtils::kDesignWidth, TransUtils::kDesignHeight,
                              eng::ResolutionPolicy::ShowAll);
    eng::Director::get().setView(view);
}

// Makes the store's tables as a first launch finds them and resets the live game state; the state.
inline GameData* freshGameData() {
    UserData::getInstance()->generateSystemData();
    UserData::getInstance()->generateGameRecordDataTable();
    GameData* gd = GameData::getInstance();
    gd->dataInit();
    return gd;
}

// The store of a returning player in the current writable folder: the tables made, no new game
// pending, a best wave past the beginner's how-to page and the rating question already asked, so a
// planted run opens straight on its board. The store, for the test's own rows.
inline UserData* returningPlayerStore() {
    UserData* store = UserData::getInstance();
    store->generateSystemData();
    store->generateGameRecordDataTable();
    store->setSystemDataTable(UserData::kNewGame, 0);
    store->setSystemDataTable(UserData::kBestStage, 25);
    store->setSystemDataTable(UserData::kRateRate, 0);
    return store;
}
