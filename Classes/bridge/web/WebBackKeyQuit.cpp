// The browser's form of BackKeyQuit (bridge/native/BackKeyQuit.h): a page cannot close itself, so the
// back key on the menu does nothing. Built only into the browser build.

#include "bridge/native/BackKeyQuit.h"

void BackKeyQuit::press() {}

void BackKeyQuit::forget() {}
