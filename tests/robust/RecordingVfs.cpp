/*
 * Wraps SQLite's default VFS in a copy of its table that replaces open and delete, and registers
 * the copy as the new default. Each opened file is a File header followed by the system's own file
 * in the same memory; SQLite sees the header, and the methods reach the system's file through
 * inner(). The calls that change the disk run for real first and are reported to eng::FileCalls
 * only when they return SQLITE_OK, so a failed call adds nothing to the stream. The object must
 * outlive every connection opened through it, because SQLite and the open files hold pointers into
 * it.
 */
#include "RecordingVfs.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/base/FileCalls.h"

namespace {

using eng::FileCalls;

// "/d/a-journal" gives "/d"; a name without a folder gives an empty string.
std::string folderOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

}  // namespace

RecordingVfs::RecordingVfs() {
    // Looked up before registering: afterwards the default would be this object, and open() would
    // call itself.
    real = sqlite3_vfs_find(nullptr);
    if (real == nullptr) std::abort();
    vfs = *real;
    // SQLite allocates szOsFile bytes for each file, so the header's size is added to what the
    // system's file needs.
    vfs.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
    vfs.pNext = nullptr;
    vfs.zName = "talvex-recording";
    // The callbacks find the object here. The system's VFS is therefore handed its own table,
    // `real`, when open() and remove() call it, not this copy with the changed pAppData.
    vfs.pAppData = this;
    vfs.xOpen = &RecordingVfs::open;
    vfs.xDelete = &RecordingVfs::remove;
    if (sqlite3_vfs_register(&vfs, 1) != SQLITE_OK) std::abort();
}

RecordingVfs::~RecordingVfs() { sqlite3_vfs_unregister(&vfs); }

int RecordingVfs::open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    auto* self = static_cast<RecordingVfs*>(vfs->pAppData);
    File* f = reinterpret_cast<File*>(file);
    // SQLite calls xClose on a file whose pMethods is set, even after a failed open, so it stays
    // null until the system's open has set its own.
    f->base.pMethods = nullptr;
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    f->name = nullptr;
    // Asked before the real open, since afterwards the file exists either way. A null name is a
    // temporary file of SQLite's, which is never reported.
    const bool creates = (flags & SQLITE_OPEN_CREATE) != 0 && name != nullptr && ::access(name, F_OK) != 0;
    const int rc = self->real->xOpen(self->real, name, f->real, flags, outFlags);
    if (f->real->pMethods == nullptr) return rc;
    // One table serves all open files and is filled again at each open, with iVersion taken from
    // the file just opened.
    self->methods = *f->real->pMethods;
    self->methods.xClose = &RecordingVfs::close;
    self->methods.xWrite = &RecordingVfs::write;
    self->methods.xTruncate = &RecordingVfs::truncate;
    self->methods.xSync = &RecordingVfs::sync;
    self->methods.xRead = &RecordingVfs::read;
    self->methods.xFileSize = &RecordingVfs::fileSize;
    self->methods.xLock = &RecordingVfs::lock;
    self->methods.xUnlock = &RecordingVfs::unlock;
    self->methods.xCheckReservedLock = &RecordingVfs::checkReservedLock;
    self->methods.xFileControl = &RecordingVfs::fileControl;
    self->methods.xSectorSize = &RecordingVfs::sectorSize;
    self->methods.xDeviceCharacteristics = &RecordingVfs::deviceCharacteristics;
    // Tables of version 1 end before these slots, so they are replaced only where the system's
    // file has them.
    if (self->methods.iVersion >= 2) {
        self->methods.xShmMap = &RecordingVfs::shmMap;
        self->methods.xShmLock = &RecordingVfs::shmLock;
        self->methods.xShmBarrier = &RecordingVfs::shmBarrier;
        self->methods.xShmUnmap = &RecordingVfs::shmUnmap;
    }
    if (self->methods.iVersion >= 3) {
        self->methods.xFetch = &RecordingVfs::fetch;
        self->methods.xUnfetch = &RecordingVfs::unfetch;
    }
    f->base.pMethods = &self->methods;
    // Without a name nothing is reported, and sync() reads folderSyncDue only when the name is
    // set.
    if (name != nullptr && rc == SQLITE_OK) {
        f->name = new std::string(name);
        // The unix VFS syncs the folder at the first sync of a journal opened to be created.
        f->folderSyncDue = (flags & SQLITE_OPEN_CREATE) != 0 && (flags & SQLITE_OPEN_MAIN_JOURNAL) != 0;
        if (creates) FileCalls::report({FileCalls::Kind::Create, name});
    }
    return rc;
}

int RecordingVfs::remove(sqlite3_vfs* vfs, const char* name, int syncDir) {
    auto* self = static_cast<RecordingVfs*>(vfs->pAppData);
    const int rc = self->real->xDelete(self->real, name, syncDir);
    if (rc != SQLITE_OK) return rc;
    // The folder sync is reported after the removal it makes durable; with syncDir 0 the removal
    // stands alone in the stream.
    FileCalls::report({FileCalls::Kind::Remove, name});
    if (syncDir != 0) FileCalls::report({FileCalls::Kind::SyncFolder, folderOf(name)});
    return rc;
}

int RecordingVfs::close(sqlite3_file* f) {
    File* file = reinterpret_cast<File*>(f);
    delete file->name;
    file->name = nullptr;
    return inner(f)->pMethods->xClose(inner(f));
}

int RecordingVfs::write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
    const int rc = inner(f)->pMethods->xWrite(inner(f), buf, n, off);
    const File* file = reinterpret_cast<File*>(f);
    if (rc == SQLITE_OK && file->name != nullptr)
        FileCalls::report({FileCalls::Kind::Write, *file->name, "", off,
                           std::string(static_cast<const char*>(buf), static_cast<size_t>(n))});
    return rc;
}

int RecordingVfs::truncate(sqlite3_file* f, sqlite3_int64 size) {
    const int rc = inner(f)->pMethods->xTruncate(inner(f), size);
    const File* file = reinterpret_cast<File*>(f);
    if (rc == SQLITE_OK && file->name != nullptr)
        FileCalls::report({FileCalls::Kind::Truncate, *file->name, "", size});
    return rc;
}

int RecordingVfs::sync(sqlite3_file* f, int flags) {
    const int rc = inner(f)->pMethods->xSync(inner(f), flags);
    File* file = reinterpret_cast<File*>(f);
    if (rc != SQLITE_OK || file->name == nullptr) return rc;
    FileCalls::report({FileCalls::Kind::Sync, *file->name});
    // Reported once per opened journal, after the file's own sync. A failed sync returns earlier
    // and leaves the flag set, so the next one that succeeds reports the folder.
    if (file->folderSyncDue) FileCalls::report({FileCalls::Kind::SyncFolder, folderOf(*file->name)});
    file->folderSyncDue = false;
    return rc;
}

int RecordingVfs::read(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
    return inner(f)->pMethods->xRead(inner(f), buf, n, off);
}
int RecordingVfs::fileSize(sqlite3_file* f, sqlite3_int64* size) {
    return inner(f)->pMethods->xFileSize(inner(f), size);
}
int RecordingVfs::lock(sqlite3_file* f, int level) { return inner(f)->pMethods->xLock(inner(f), level); }
int RecordingVfs::unlock(sqlite3_file* f, int level) { return inner(f)->pMethods->xUnlock(inner(f), level); }
int RecordingVfs::checkReservedLock(sqlite3_file* f, int* out) {
    return inner(f)->pMethods->xCheckReservedLock(inner(f), out);
}
int RecordingVfs::fileControl(sqlite3_file* f, int op, void* arg) {
    return inner(f)->pMethods->xFileControl(inner(f), op, arg);
}
int RecordingVfs::sectorSize(sqlite3_file* f) { return inner(f)->pMethods->xSectorSize(inner(f)); }
int RecordingVfs::deviceCharacteristics(sqlite3_file* f) {
    return inner(f)->pMethods->xDeviceCharacteristics(inner(f));
}
int RecordingVfs::shmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return inner(f)->pMethods->xShmMap(inner(f), region, size, extend, out);
}
int RecordingVfs::shmLock(sqlite3_file* f, int offset, int n, int flags) {
    return inner(f)->pMethods->xShmLock(inner(f), offset, n, flags);
}
void RecordingVfs::shmBarrier(sqlite3_file* f) { inner(f)->pMethods->xShmBarrier(inner(f)); }
int RecordingVfs::shmUnmap(sqlite3_file* f, int deleteFlag) {
    return inner(f)->pMethods->xShmUnmap(inner(f), deleteFlag);
}
int RecordingVfs::fetch(sqlite3_file* f, sqlite3_int64 off, int n, void** out) {
    return inner(f)->pMethods->xFetch(inner(f), off, n, out);
}
int RecordingVfs::unfetch(sqlite3_file* f, sqlite3_int64 off, void* p) {
    return inner(f)->pMethods->xUnfetch(inner(f), off, p);
}
