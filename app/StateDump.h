// The state of a run as one JSON object: engine time, the running scene's layer, the game's state,
// the board, the enemies, every label and image button of the scene, the sounds started and the calls
// that reached the Java side, and whether the store's writes are failing. Tests and acceptance checks read
// it, so its keys never change meaning.
//
// This file covers what the engine knows; GameStateDump fills the sections that read game classes.
#pragma once

#include <string>

namespace eng {
class Node;
}

class StateDump {
public:
    // The dump of the current moment.
    static std::string json();
    // Writes json() to `path`; false (and a log line) when the file cannot be written. Once written, the
    // sounds it listed are forgotten: each dump lists those started since the one before.
    static bool write(const std::string& path);

    // The class name the dump reports for a scene: that of its first child that is not a plain
    // "Node" or "Scene" (the game's layer), or "" when there is none.
    static std::string sceneName(const eng::Node* scene);
};
