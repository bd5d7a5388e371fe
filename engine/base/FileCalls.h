// The file changes the game makes with its own code (whole-file writes, the store repair's copies,
// renames and removals), each done through here and reported, once done, to an observer. The
// power-cut test installs one and rebuilds from the reports every disk a power cut could leave; in
// the game nobody observes and a report costs one look at an empty function. SQLite's own file calls
// are seen through its file layer instead.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace eng {

class FileCalls {
public:
    enum class Kind {
        Create,      // a new empty file at `path`
        Write,       // `bytes` at `offset` of `path`
        Truncate,    // `path` cut to `offset` bytes
        Sync,        // `path`'s content on the disk
        Rename,      // `path` now named `to`, replacing what `to` named
        Remove,      // the name `path` gone
        SyncFolder,  // the names in the folder `path` on the disk
        Replaced,    // a whole-file write finished: `path` holds `bytes`, synced when the writer asked
    };
    struct Call {
        Call(Kind kind, std::string path, std::string to = {}, int64_t offset = 0, std::string bytes = {})
            : kind(kind), path(std::move(path)), to(std::move(to)), offset(offset), bytes(std::move(bytes)) {}
        Kind kind;
        std::string path;
        std::string to;
        int64_t offset;
        std::string bytes;
    };

    static void setObserver(std::function<void(const Call&)> observer);
    static bool observed();
    static void report(Call call);

    // std::rename and ::unlink, reported when done.
    static bool rename(const std::string& from, const std::string& to);
    static bool remove(const std::string& path);
    // Syncs the folder that holds `path`, so that a create, rename or removal there outlasts a power
    // cut as well as the data.
    static void syncFolderOf(const std::string& path);
};

}  // namespace eng
