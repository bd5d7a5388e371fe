// `talvex_store_digest FILE`: the digest of a store file as `talvex --verify` prints the replay's
// ("store D", UserData::storeDigest), so that the browser tests compare the store a page left with
// the one its log replays to.
#include <sqlite3.h>

#include <cinttypes>
#include <cstdio>

#include "store/UserData.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: talvex_store_digest FILE\n");
        return 2;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "talvex_store_digest: cannot open %s\n", argv[1]);
        sqlite3_close(db);
        return 1;
    }
    std::printf("store %016" PRIx64 "\n", UserData::storeDigest(db));
    sqlite3_close(db);
    return 0;
}
