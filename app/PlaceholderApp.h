// Stands in for the game's application delegate until it exists in the tree: it sets up the view
// the way the game does and runs an empty scene, so the driver can be built and tested on its own.
#pragma once

#include "engine/core/App.h"

class PlaceholderApp : public eng::App {
public:
    bool launch() override;
};
