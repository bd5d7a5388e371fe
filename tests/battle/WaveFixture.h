// The common ground of the enemy, wave and battle-scene tests: FreshGameFixture's headless engine,
// fresh store, fresh game state and running empty scene that the test hangs its nodes on.
#pragma once

#include "support/FreshGameFixture.h"

class WaveFixture : public FreshGameFixture {};
