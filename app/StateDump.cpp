/*
 * Builds a JSON snapshot of the running scene and writes it to a file. One writer is passed
 * through the sections in turn, so each helper must close its array before the next key is added.
 * Labels and buttons come from a walk of the whole node tree, hidden ones included. Sounds come
 * from the audio recorder, which is cleared only after a successful write, so building the text
 * alone loses nothing.
 */
#include "StateDump.h"

#include "GameStateDump.h"
#include "engine/Engine.h"
#include "engine/base/AtomicFile.h"
#include "engine/platform/headless/JsonWriter.h"

namespace {

// Visits `node` and everything below it in scene-graph order (parents before children).
template <class Fn>
void forEachNode(const eng::Node* node, Fn&& fn) {
    // With no running scene the walk visits nothing, and the labels and buttons come out as empty
    // arrays.
    if (!node) return;
    fn(node);
    for (const eng::Node* child : node->children()) forEachNode(child, fn);
}

void writeLabels(eng::JsonWriter& w, const eng::Node* scene) {
    w.beginArray();
    forEachNode(scene, [&](const eng::Node* n) {
        auto* label = dynamic_cast<const eng::Label*>(n);
        if (!label) return;
        eng::Size size = label->contentSize();
        eng::Vec2 anchor = label->anchor();
        // The anchor is a fraction of the size: (0.5, 0.5) on a 100 by 20 label gives the local
        // point (50, 10), which is then mapped to world coordinates.
        eng::Vec2 at = label->toWorld({anchor.x * size.width, anchor.y * size.height});
        w.beginObject();
        w.key("text").value(label->text());
        w.key("x").value(at.x);
        w.key("y").value(at.y);
        w.key("visible").value(label->visibleInTree());
        w.key("opacity").value(label->displayedOpacity());
        w.endObject();
    });
    w.endArray();
}

void writeButtons(eng::JsonWriter& w, const eng::Node* scene) {
    w.beginArray();
    forEachNode(scene, [&](const eng::Node* n) {
        auto* button = dynamic_cast<const eng::ImageButton*>(n);
        if (!button) return;
        eng::Rect box = button->boundsInWorld();
        w.beginObject();
        w.key("image").value(button->normalImage());
        // The centre of the world box, not its corner: an origin of 40 and a width of 20 give 50.
        w.key("x").value(box.origin.x + box.size.width / 2);
        w.key("y").value(box.origin.y + box.size.height / 2);
        w.key("w").value(box.size.width);
        w.key("h").value(box.size.height);
        w.key("enabled").value(button->isEnabled());
        w.key("visible").value(button->visibleInTree());
        w.key("opacity").value(button->displayedOpacity());
        w.endObject();
    });
    w.endArray();
}

void writeSounds(eng::JsonWriter& w) {
    w.beginArray();
    for (const eng::Audio::Started& s : eng::Audio::get().started()) {
        w.beginObject();
        w.key("t").value(s.t);
        w.key("channel").value(std::string(s.channel));
        w.key("path").value(std::string(s.path));
        w.endObject();
    }
    w.endArray();
}

}  // namespace

std::string StateDump::sceneName(const eng::Node* scene) {
    if (!scene) return "";
    // Only direct children are tried, in order; a named node deeper down is not found.
    for (const eng::Node* child : scene->children()) {
        std::string name = child->className();
        if (name != "Node" && name != "Scene") return name;
    }
    return "";
}

std::string StateDump::json() {
    const eng::Node* scene = eng::Director::get().runningScene();
    eng::JsonWriter w;
    w.beginObject();
    w.key("time").value(eng::Director::get().time());
    w.key("scene").value(sceneName(scene));
    w.key("game");
    GameStateDump::writeGame(w);
    w.key("board");
    GameStateDump::writeBoard(w, scene);
    w.key("enemies");
    GameStateDump::writeEnemies(w, scene);
    w.key("labels");
    writeLabels(w, scene);
    w.key("buttons");
    writeButtons(w, scene);
    w.key("sounds");
    writeSounds(w);
    w.key("java");
    GameStateDump::writeJava(w);
    w.key("store");
    GameStateDump::writeStore(w);
    // No key is written before this call, unlike the sections above, and it must come while the
    // outer object is still open.
    GameStateDump::writeWatch(w);
    w.endObject();
    return w.str() + "\n";
}

bool StateDump::write(const std::string& path) {
    std::string error;
    if (!eng::AtomicFile::write(path, json(), error, eng::AtomicFile::Sync::ForReaders)) {
        eng::log("dump: %s", error.c_str());
        // Leaving here keeps the recorded sounds, so the next dump that succeeds still lists them.
        return false;
    }
    // Reported: the next dump lists only what starts after this one, so the recorder stays small.
    eng::Audio::get().forgetStarted();
    return true;
}
