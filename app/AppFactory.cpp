#include "AppFactory.h"

// The game's delegate replaces the placeholder as soon as it is part of the build.
#if __has_include("scenes/AppDelegate.h")
#include "scenes/AppDelegate.h"
std::unique_ptr<eng::App> makeApp() { return std::make_unique<AppDelegate>(); }
#else
#include "PlaceholderApp.h"
std::unique_ptr<eng::App> makeApp() { return std::make_unique<PlaceholderApp>(); }
#endif
