#include "engine/core/App.h"

namespace eng {

namespace {
App* current = nullptr;
}  // namespace

// The most recently made application is the one the backend runs.
App::App() { current = this; }

App::~App() {
    if (current == this) current = nullptr;
}

App* App::instance() { return current; }

}  // namespace eng
