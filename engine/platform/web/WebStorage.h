// The writable directory in the browser: a folder of the in-memory file system mounted on IndexedDB
// (IDBFS), so what the game writes outlives a reload or a closed tab.
//
// load() fills the folder from IndexedDB before anything opens a file in it; save() is called after
// every completed write (Files::writableChanged), and the writes of one frame are saved together as
// soon as the frame's code returns: the files changed since the last completed save go to IndexedDB
// in one transaction of strict durability. A save asked for while one is running is done once after
// it, so saves never overlap and the last one always covers the newest files. Since writing to
// IndexedDB is asynchronous and a closed tab cuts it short, each save also copies the folder
// synchronously into localStorage under a generation number that is kept in the folder too; load()
// puts the copy's files back when its generation is newer than IndexedDB's. The copy is kept in
// pages, and a save writes only the pages it changed (WebStorageCopy.js), so a store that grows with
// its run's log makes no save dearer. A copy that cannot be written or read (no localStorage, quota,
// damage) is logged and left out.
// The page's JavaScript sees the progress as Module.talvexStorage (loaded, saves done, saving,
// pending, errors; generation, kept: the newest generation IndexedDB holds for sure, failing: the
// newest save reached neither; mirrored, mirrorErrors, restored for the copy).
#pragma once

#include <functional>
#include <string>

namespace eng {

class WebStorage {
public:
    // Mounts `dir` and loads it; `done(ok)` runs when loading has finished (ok false when IndexedDB
    // is not available: the folder then only lives as long as the page).
    static void load(const std::string& dir, std::function<void(bool ok)> done);
    static void save();
    // `hook(kept)` after each save: false when the save reached neither IndexedDB nor the localStorage
    // copy (a full quota, blocked site data), true once one of them holds it. A save is kept in
    // IndexedDB once its transaction has completed with strict durability (Module.talvexStorage.kept
    // is then its generation), so a browser killed after that moment still has it.
    static void setOnSaveOutcome(std::function<void(bool kept)> hook);
    // The game was opened in another tab on the same storage, which now has it; this one saves no more.
    static bool superseded();
    // For the loading and saving callbacks from JavaScript.
    static void finishLoad(bool ok);
    static void finishSave(bool kept);
};

}  // namespace eng
