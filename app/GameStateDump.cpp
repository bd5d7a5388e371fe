#include "GameStateDump.h"

#include "engine/platform/headless/JsonWriter.h"

// The game classes these sections read are being written now; each section is filled as its class
// can be linked. Until then it is empty, which is also what it is with no battle running.

void GameStateDump::writeGame(eng::JsonWriter& w) {
    w.beginObject();
    w.endObject();
}

void GameStateDump::writeBoard(eng::JsonWriter& w, const eng::Node*) {
    w.beginArray();
    w.endArray();
}

void GameStateDump::writeEnemies(eng::JsonWriter& w, const eng::Node*) {
    w.beginArray();
    w.endArray();
}

void GameStateDump::writeJava(eng::JsonWriter& w) {
    w.beginArray();
    w.endArray();
}
