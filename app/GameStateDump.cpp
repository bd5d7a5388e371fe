#include "GameStateDump.h"

#include "JsonWriter.h"

// The game classes these sections read are being written now; each section is filled as its class
// can be linked. Until then it is empty, which is also what it is with no battle running.

void GameStateDump::writeGame(JsonWriter& w) {
    w.beginObject();
    w.endObject();
}

void GameStateDump::writeBoard(JsonWriter& w, const eng::Node*) {
    w.beginArray();
    w.endArray();
}

void GameStateDump::writeEnemies(JsonWriter& w, const eng::Node*) {
    w.beginArray();
    w.endArray();
}

void GameStateDump::writeJava(JsonWriter& w) {
    w.beginArray();
    w.endArray();
}
