// The sections of the state dump that read the game's own classes: the live game state, the dice on
// the battle board, the enemies on the path, the calls recorded by the Java bridge and the store's health.
// Each writes one JSON value; a section whose source is absent (no battle running) is an empty object or
// array.
#pragma once

namespace eng {
class JsonWriter;
class Node;
}  // namespace eng

class GameStateDump {
public:
    // Every field of GameData by its name.
    static void writeGame(eng::JsonWriter& w);
    // The live dice of the board in `scene`: cell, color, pips.
    static void writeBoard(eng::JsonWriter& w, const eng::Node* scene);
    // The live enemies of the path in `scene`: x, y, hp, boss.
    static void writeEnemies(eng::JsonWriter& w, const eng::Node* scene);
    // Every call that reached the Java side: t, class, method, args.
    static void writeJava(eng::JsonWriter& w);
    // Whether saves are failing now (saveFailing) and how many writes were lost since launch
    // (failedWrites); the player's notice of it is among the labels.
    static void writeStore(eng::JsonWriter& w);
    // The key "watch" with the watch that is open (RunWatch): title, message, speed, paused, and of
    // its replay frame, frames, battle, ended, wave and launch (its session, from 1). Nothing at all while
    // none is, so that every dump of a run that watches nothing stays as it was.
    static void writeWatch(eng::JsonWriter& w);
};
