// A SQLite VFS for the power-cut test: it passes everything on to the system's own VFS and reports
// each call that changes the disk to eng::FileCalls, beside the game's own file calls, so one stream
// holds every change in order. Where the unix VFS syncs a folder inside a call, the report says so
// as it does: after the delete of a journal when SQLite asks for it (synchronous=EXTRA), and at the
// first sync of a journal it has just created.
//
// While a RecordingVfs lives it is SQLite's default VFS, so every connection the store opens uses it.
#pragma once

#include <sqlite3.h>

#include <string>

class RecordingVfs {
public:
    RecordingVfs();
    ~RecordingVfs();
    RecordingVfs(const RecordingVfs&) = delete;
    RecordingVfs& operator=(const RecordingVfs&) = delete;

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
        std::string* name;
        bool folderSyncDue;
    };

    static sqlite3_file* inner(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags);
    static int remove(sqlite3_vfs* vfs, const char* name, int syncDir);
    static int close(sqlite3_file* f);
    static int write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off);
    static int truncate(sqlite3_file* f, sqlite3_int64 size);
    static int sync(sqlite3_file* f, int flags);
    // The rest only hand the call to the system's file.
    static int read(sqlite3_file* f, void* buf, int n, sqlite3_int64 off);
    static int fileSize(sqlite3_file* f, sqlite3_int64* size);
    static int lock(sqlite3_file* f, int level);
    static int unlock(sqlite3_file* f, int level);
    static int checkReservedLock(sqlite3_file* f, int* out);
    static int fileControl(sqlite3_file* f, int op, void* arg);
    static int sectorSize(sqlite3_file* f);
    static int deviceCharacteristics(sqlite3_file* f);
    static int shmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out);
    static int shmLock(sqlite3_file* f, int offset, int n, int flags);
    static void shmBarrier(sqlite3_file* f);
    static int shmUnmap(sqlite3_file* f, int deleteFlag);
    static int fetch(sqlite3_file* f, sqlite3_int64 off, int n, void** out);
    static int unfetch(sqlite3_file* f, sqlite3_int64 off, void* p);

    sqlite3_vfs vfs{};
    sqlite3_vfs* real = nullptr;
    sqlite3_io_methods methods{};
};
