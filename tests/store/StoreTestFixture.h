// A store in a directory of its own, prepared the way launch prepares it.
#pragma once

#include <gtest/gtest.h>

#include "model/GameData.h"
#include "store/RawDb.h"
#include "store/UserData.h"
#include "support/TempWritableDir.h"

class StoreTest : public testing::Test {
protected:
    static void launch() {
        UserData::getInstance()->generateSystemData();
        UserData::getInstance()->generateGameRecordDataTable();
    }

    UserData* store = UserData::getInstance();
    TempWritableDir dir;
};
