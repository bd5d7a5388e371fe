/*
 * Replays recorded file calls into two name tables, one for names sure to be on the disk and one
 * for names as the running program sees them, both pointing by index into one list of inodes. Each
 * inode holds its synced bytes and a queue of later changes, and folder changes have a queue of
 * their own. A sync empties the matching queue into the durable side. Calls must be applied in
 * recorded order; cutStates only reads, so it can be asked between any two of them.
 */
#include "PowerCutModel.h"

#include <set>

namespace {

using Kind = eng::FileCalls::Kind;

// A torn write keeps whole sectors of its start, or half of a write shorter than two.
constexpr int64_t kSector = 512;

}  // namespace

PowerCutModel::PowerCutModel(const Disk& initial) {
    for (const auto& [name, content] : initial) {
        inodes.push_back({content, {}});
        synced[name] = current[name] = static_cast<int>(inodes.size()) - 1;
    }
}

int PowerCutModel::inodeOf(const std::string& name) {
    auto it = current.find(name);
    if (it != current.end()) return it->second;
    // A file the recording met without its creation: it was there, empty, all along.
    inodes.push_back({});
    // The name enters both tables, so the file appears even in states where no unsynced folder
    // change survived.
    synced[name] = current[name] = static_cast<int>(inodes.size()) - 1;
    return current[name];
}

void PowerCutModel::apply(const eng::FileCalls::Call& call) {
    switch (call.kind) {
        case Kind::Create:
            if (current.count(call.path) != 0) {
                // Opened again with O_TRUNC: the same file, emptied.
                inodes[current[call.path]].unsynced.push_back({true, 0, ""});
                break;
            }
            // Inodes are never removed from the list, so an index kept in the synced table or in a
            // queued change stays good after the name is renamed, replaced or removed.
            inodes.push_back({});
            current[call.path] = static_cast<int>(inodes.size()) - 1;
            unsyncedFolder.push_back({call.kind, call.path, "", current[call.path]});
            break;
        case Kind::Write:
            inodes[inodeOf(call.path)].unsynced.push_back({false, call.offset, call.bytes});
            break;
        case Kind::Truncate:
            inodes[inodeOf(call.path)].unsynced.push_back({true, call.offset, ""});
            break;
        // Makes the file's bytes durable but not its name: a created file still needs SyncFolder
        // before it is in every state.
        case Kind::Sync: {
            Inode& inode = inodes[inodeOf(call.path)];
            for (const Change& c : inode.unsynced) applyChange(inode.synced, c);
            inode.unsynced.clear();
            break;
        }
        case Kind::Rename:
            if (current.count(call.path) == 0) break;
            // If the target already had an inode, the synced table may still point to it, so a cut
            // before the folder sync can bring the old file back.
            current[call.to] = current[call.path];
            current.erase(call.path);
            unsyncedFolder.push_back({call.kind, call.path, call.to, current[call.to]});
            break;
        case Kind::Remove:
            current.erase(call.path);
            unsyncedFolder.push_back({call.kind, call.path, "", -1});
            break;
        case Kind::SyncFolder:
            synced = current;
            unsyncedFolder.clear();
            break;
        case Kind::Replaced:
            break;
    }
}

void PowerCutModel::applyChange(std::string& content, const Change& change) {
    const auto offset = static_cast<size_t>(change.offset);
    if (change.truncate) {
        content.resize(offset);
        return;
    }
    // A write past the end fills the gap with zero bytes: 4 bytes at offset 10 of a 3-byte file
    // give 14 bytes. Without this, replace would throw for an offset beyond the end.
    if (content.size() < offset + change.bytes.size()) content.resize(offset + change.bytes.size());
    content.replace(offset, change.bytes.size(), change.bytes);
}

std::map<std::string, int> PowerCutModel::namesFor(Names which) const {
    if (which == Names::Current) return current;
    std::map<std::string, int> names = synced;
    // With three queued folder changes, AllButLast replays the first two over the synced names;
    // with none queued it equals Synced.
    const size_t count = which == Names::Synced || unsyncedFolder.empty() ? 0 : unsyncedFolder.size() - 1;
    for (size_t i = 0; i < count; ++i) {
        const FolderChange& c = unsyncedFolder[i];
        if (c.kind == Kind::Create) names[c.name] = c.inode;
        if (c.kind == Kind::Remove) names.erase(c.name);
        if (c.kind == Kind::Rename) {
            names[c.to] = c.inode;
            names.erase(c.name);
        }
    }
    return names;
}

std::string PowerCutModel::contentFor(const Inode& inode, Data which) const {
    std::string content = inode.synced;
    const std::vector<Change>& changes = inode.unsynced;
    if (which == Data::Synced || changes.empty()) return content;
    if (which == Data::OldestOnly) {
        applyChange(content, changes.front());
        return content;
    }
    const size_t whole = which == Data::All ? changes.size() : changes.size() - 1;
    for (size_t i = 0; i < whole; ++i) applyChange(content, changes[i]);
    if (which == Data::LastTorn) {
        Change torn = changes.back();
        const auto size = static_cast<int64_t>(torn.bytes.size());
        // A write of 4096 bytes keeps 2048, one of 1536 keeps 512 (768 rounded down to a sector),
        // and one of 600 keeps 300. A truncation has no bytes to cut, so it is applied whole.
        const int64_t kept = size >= 2 * kSector ? size / 2 / kSector * kSector : size / 2;
        torn.bytes.resize(static_cast<size_t>(kept));
        applyChange(content, torn);
    }
    return content;
}

std::vector<PowerCutModel::Disk> PowerCutModel::cutStates() const {
    std::vector<Disk> disks;
    std::set<Disk> seen;
    for (Names names : {Names::Synced, Names::AllButLast, Names::Current}) {
        const std::map<std::string, int> named = namesFor(names);
        for (Data data : {Data::Synced, Data::All, Data::LastTorn, Data::OldestOnly}) {
            Disk disk;
            for (const auto& [name, inode] : named) disk[name] = contentFor(inodes[inode], data);
            if (seen.insert(disk).second) disks.push_back(std::move(disk));
        }
        // Files apart: one keeps all it has not synced while the others keep none, and the reverse.
        for (const auto& [apart, apartInode] : named) {
            // With nothing unsynced in this file, both passes would only repeat the Synced and All
            // states built above.
            if (inodes[apartInode].unsynced.empty()) continue;
            for (bool alone : {true, false}) {
                Disk disk;
                for (const auto& [name, inode] : named) {
                    // When alone is true, only the file set apart keeps its unsynced changes; when
                    // false, every file but that one does.
                    const bool keeps = (name == apart) == alone;
                    disk[name] = contentFor(inodes[inode], keeps ? Data::All : Data::Synced);
                }
                if (seen.insert(disk).second) disks.push_back(std::move(disk));
            }
        }
    }
    return disks;
}
