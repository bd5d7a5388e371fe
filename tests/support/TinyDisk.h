// A full disk for tests: a tmpfs of a few KiB mounted for as long as the object lives (the tests may
// run as root; where they cannot mount, ok stays false and the case skips itself).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// A tmpfs of `kib` KiB at `path`, unmounted when it goes.
class TinyDisk {
public:
    TinyDisk(std::string path, int kib) : path(std::move(path)) {
        std::filesystem::create_directories(this->path);
        ok = shell("mount -t tmpfs -o size=" + std::to_string(kib) + "k tmpfs '" + this->path + "'");
    }
    ~TinyDisk() {
        if (ok) shell("umount '" + path + "'");
    }
    TinyDisk(const TinyDisk&) = delete;
    TinyDisk& operator=(const TinyDisk&) = delete;
    // Writes zeros until the disk takes no more, then gives back `leaveBytes` of them.
    void fill(uintmax_t leaveBytes = 0) const {
        {
            std::ofstream out(path + "/filler", std::ios::binary);
            const std::string block(4096, '\0');
            while (out.write(block.data(), static_cast<std::streamsize>(block.size()))) out.flush();
        }
        const uintmax_t size = std::filesystem::file_size(path + "/filler");
        std::filesystem::resize_file(path + "/filler", size > leaveBytes ? size - leaveBytes : 0);
    }
    void unfill() const { std::filesystem::remove(path + "/filler"); }
    bool ok = false;

private:
    static bool shell(const std::string& command) {
        return std::system((command + " > /dev/null 2>&1").c_str()) == 0;
    }
    std::string path;
};
