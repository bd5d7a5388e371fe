// The writable directory in the browser: a folder of the in-memory file system mounted on IndexedDB
// (IDBFS), so what the game writes outlives a reload or a closed tab.
//
// load() fills the folder from IndexedDB before anything opens a file in it; save() writes the
// folder back and is called after every completed write (Files::writableChanged). A save asked for
// while one is running is done once after it, so saves never overlap and the last one always covers
// the newest files. Since writing to IndexedDB is asynchronous and a closed tab cuts it short, each
// save also copies the folder synchronously into localStorage under a generation number that is kept
// in the folder too; load() puts the copy's files back when its generation is newer than IndexedDB's.
// A copy that cannot be written or read (no localStorage, quota, damage) is logged and left out.
// The page's JavaScript sees the progress as Module.talvexStorage (loaded, saves done, saving,
// pending, errors; generation, mirrored, mirrorErrors, restored for the copy).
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
    // The game was opened in another tab on the same storage, which now has it; this one saves no more.
    static bool superseded();
    // For the loading callback from JavaScript.
    static void finishLoad(bool ok);
};

}  // namespace eng
