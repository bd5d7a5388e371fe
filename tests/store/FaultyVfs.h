// A SQLite VFS for crash and failure tests: it passes everything on to the system's own VFS, and
// numbers every operation that changes what is on the disk (creating a file, writing, truncating,
// syncing, deleting). From the chosen operation on it either ends the process on the spot, before
// the operation runs, as SIGKILL would (nothing is flushed, no destructor runs), or makes that
// operation and every later one fail with an I/O error, as a disk that went away would.
//
// While a FaultyVfs lives it is SQLite's default VFS, so every connection the store opens uses it.
#pragma once

#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

class FaultyVfs {
public:
    enum class Mode { Count, Kill, Fail };

    // `at`: the number (from 0) of the first operation that is cut off; ignored when counting.
    FaultyVfs(Mode mode, int at) {
        real = sqlite3_vfs_find(nullptr);
        if (real == nullptr) std::abort();
        current() = this;
        this->mode = mode;
        this->at = at;
        vfs = *real;
        vfs.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
        vfs.pNext = nullptr;
        vfs.zName = "talvex-faulty";
        vfs.pAppData = this;
        vfs.xOpen = &FaultyVfs::open;
        vfs.xDelete = &FaultyVfs::remove;
        if (sqlite3_vfs_register(&vfs, 1) != SQLITE_OK) std::abort();
    }
    ~FaultyVfs() {
        sqlite3_vfs_unregister(&vfs);
        current() = nullptr;
    }
    FaultyVfs(const FaultyVfs&) = delete;
    FaultyVfs& operator=(const FaultyVfs&) = delete;

    // Operations seen so far (those cut off included).
    int operations() const { return seen; }
    // Operations that were made to fail.
    int failures() const { return failed; }

    // Status of a process the VFS ended.
    static constexpr int kKilledStatus = 86;

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };

    static FaultyVfs*& current() {
        static FaultyVfs* vfs = nullptr;
        return vfs;
    }

    // Called before an operation that changes the disk; false when it must fail.
    static bool allow() {
        FaultyVfs* v = current();
        const int n = v->seen++;
        if (v->mode == Mode::Count || n < v->at) return true;
        if (v->mode == Mode::Kill) _exit(kKilledStatus);
        ++v->failed;
        return false;
    }

    static sqlite3_file* inner(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        FaultyVfs* v = static_cast<FaultyVfs*>(vfs->pAppData);
        File* f = reinterpret_cast<File*>(file);
        f->base.pMethods = nullptr;
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        // Creating a file changes the disk; only a kill cuts it off, since the store ends the process
        // when its file cannot be opened at all.
        if ((flags & SQLITE_OPEN_CREATE) != 0 && v->mode != Mode::Fail) allow();
        const int rc = v->real->xOpen(v->real, name, f->real, flags, outFlags);
        if (f->real->pMethods != nullptr) {
            v->methods = *f->real->pMethods;
            v->methods.xClose = &FaultyVfs::close;
            v->methods.xRead = &FaultyVfs::read;
            v->methods.xWrite = &FaultyVfs::write;
            v->methods.xTruncate = &FaultyVfs::truncate;
            v->methods.xSync = &FaultyVfs::sync;
            v->methods.xFileSize = &FaultyVfs::fileSize;
            v->methods.xLock = &FaultyVfs::lock;
            v->methods.xUnlock = &FaultyVfs::unlock;
            v->methods.xCheckReservedLock = &FaultyVfs::checkReservedLock;
            v->methods.xFileControl = &FaultyVfs::fileControl;
            v->methods.xSectorSize = &FaultyVfs::sectorSize;
            v->methods.xDeviceCharacteristics = &FaultyVfs::deviceCharacteristics;
            if (v->methods.iVersion >= 2) {
                v->methods.xShmMap = &FaultyVfs::shmMap;
                v->methods.xShmLock = &FaultyVfs::shmLock;
                v->methods.xShmBarrier = &FaultyVfs::shmBarrier;
                v->methods.xShmUnmap = &FaultyVfs::shmUnmap;
            }
            if (v->methods.iVersion >= 3) {
                v->methods.xFetch = &FaultyVfs::fetch;
                v->methods.xUnfetch = &FaultyVfs::unfetch;
            }
            f->base.pMethods = &v->methods;
        }
        return rc;
    }
    static int remove(sqlite3_vfs* vfs, const char* name, int syncDir) {
        FaultyVfs* v = static_cast<FaultyVfs*>(vfs->pAppData);
        if (!allow()) return SQLITE_IOERR_DELETE;
        return v->real->xDelete(v->real, name, syncDir);
    }

    static int close(sqlite3_file* f) { return inner(f)->pMethods->xClose(inner(f)); }
    static int read(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
        return inner(f)->pMethods->xRead(inner(f), buf, n, off);
    }
    static int write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
        if (!allow()) return SQLITE_IOERR_WRITE;
        return inner(f)->pMethods->xWrite(inner(f), buf, n, off);
    }
    static int truncate(sqlite3_file* f, sqlite3_int64 size) {
        if (!allow()) return SQLITE_IOERR_TRUNCATE;
        return inner(f)->pMethods->xTruncate(inner(f), size);
    }
    static int sync(sqlite3_file* f, int flags) {
        if (!allow()) return SQLITE_IOERR_FSYNC;
        return inner(f)->pMethods->xSync(inner(f), flags);
    }
    static int fileSize(sqlite3_file* f, sqlite3_int64* size) {
        return inner(f)->pMethods->xFileSize(inner(f), size);
    }
    static int lock(sqlite3_file* f, int level) { return inner(f)->pMethods->xLock(inner(f), level); }
    static int unlock(sqlite3_file* f, int level) { return inner(f)->pMethods->xUnlock(inner(f), level); }
    static int checkReservedLock(sqlite3_file* f, int* out) {
        return inner(f)->pMethods->xCheckReservedLock(inner(f), out);
    }
    static int fileControl(sqlite3_file* f, int op, void* arg) {
        return inner(f)->pMethods->xFileControl(inner(f), op, arg);
    }
    static int sectorSize(sqlite3_file* f) { return inner(f)->pMethods->xSectorSize(inner(f)); }
    static int deviceCharacteristics(sqlite3_file* f) {
        return inner(f)->pMethods->xDeviceCharacteristics(inner(f));
    }
    static int shmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        return inner(f)->pMethods->xShmMap(inner(f), region, size, extend, out);
    }
    static int shmLock(sqlite3_file* f, int offset, int n, int flags) {
        return inner(f)->pMethods->xShmLock(inner(f), offset, n, flags);
    }
    static void shmBarrier(sqlite3_file* f) { inner(f)->pMethods->xShmBarrier(inner(f)); }
    static int shmUnmap(sqlite3_file* f, int deleteFlag) {
        return inner(f)->pMethods->xShmUnmap(inner(f), deleteFlag);
    }
    static int fetch(sqlite3_file* f, sqlite3_int64 off, int n, void** out) {
        return inner(f)->pMethods->xFetch(inner(f), off, n, out);
    }
    static int unfetch(sqlite3_file* f, sqlite3_int64 off, void* p) {
        return inner(f)->pMethods->xUnfetch(inner(f), off, p);
    }

    sqlite3_vfs vfs{};
    sqlite3_vfs* real = nullptr;
    sqlite3_io_methods methods{};
    Mode mode = Mode::Count;
    int at = 0;
    int seen = 0;
    int failed = 0;
};
