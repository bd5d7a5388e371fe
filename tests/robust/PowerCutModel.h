// What a power cut can leave on the disk, rebuilt from a recording of every file call in one folder.
// The model: a write (or a cut of a file's length) survives only if a later sync of its file
// finished; a create, rename or removal survives only if a later sync of the folder finished. Until
// then any of them may be on the disk or not, and a write may be there in part (torn). For each point
// between two calls the model gives a handful of the disks it allows: nothing unsynced, everything,
// the last write torn, only the oldest unsynced write, one file's unsynced writes without the
// others' and the reverse, each with none, all or all but the last of the unsynced folder changes.
// Disks that come out the same are given once.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/FileCalls.h"

class PowerCutModel {
public:
    // A folder's files by name.
    using Disk = std::map<std::string, std::string>;

    // The folder before the first call; every file of it is on the disk.
    explicit PowerCutModel(const Disk& initial);

    // Applies one call, its paths already made names in the folder.
    void apply(const eng::FileCalls::Call& call);
    // The distinct disks a cut right now may leave.
    std::vector<Disk> cutStates() const;

private:
    struct Change {
        bool truncate;
        int64_t offset;  // of the write, or the length cut to
        std::string bytes;
    };
    struct Inode {
        std::string synced;
        std::vector<Change> unsynced;
    };
    enum class Names { Synced, AllButLast, Current };
    enum class Data { Synced, All, LastTorn, OldestOnly };
    struct FolderChange {
        eng::FileCalls::Kind kind;
        std::string name, to;
        int inode;
    };

    static void applyChange(std::string& content, const Change& change);
    std::map<std::string, int> namesFor(Names which) const;
    std::string contentFor(const Inode& inode, Data which) const;
    int inodeOf(const std::string& name);

    std::vector<Inode> inodes;
    std::map<std::string, int> synced;
    std::map<std::string, int> current;
    std::vector<FolderChange> unsyncedFolder;
};
