// Makes the application the driver runs: the game's delegate.
#pragma once

#include <memory>

#include "engine/core/App.h"

std::unique_ptr<eng::App> makeApp();
