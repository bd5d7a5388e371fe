// A fresh, empty writable directory for one test: the store's file lives there, and the directory is
// removed with everything in it when the test ends.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/base/Files.h"

class TempWritableDir {
public:
    TempWritableDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "talvex-store-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        dir = pattern + "/";
        eng::Files::setWritableDir(dir);
    }
    ~TempWritableDir() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    TempWritableDir(const TempWritableDir&) = delete;
    TempWritableDir& operator=(const TempWritableDir&) = delete;

    const std::string& path() const { return dir; }
    std::string databaseFile() const { return dir + "UserData.sqlite"; }

private:
    std::string dir;
};
