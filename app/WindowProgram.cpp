/*
 * Finds the separate window executable relative to the running one and replaces this process with
 * it. handOver gets the path from locate, which tries two places in order, and then calls execv;
 * control comes back only when no program was found or execv failed.
 */
#include "WindowProgram.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "AssetFolder.h"

#ifndef TALVEX_INSTALLED_WINDOW_PROGRAM
#define TALVEX_INSTALLED_WINDOW_PROGRAM "../libexec/talvex/talvex-window"
#endif

namespace {

namespace fs = std::filesystem;

constexpr const char* kProgramName = "talvex-window";

bool isProgram(const fs::path& file) {
    std::error_code ec;
    return fs::is_regular_file(file, ec) && ::access(file.c_str(), X_OK) == 0;
}

}  // namespace

std::string WindowProgram::locate() {
    const std::string exe = AssetFolder::runningExecutable();
    return exe.empty() ? std::string() : locateFor(exe);
}

std::string WindowProgram::locateFor(const std::string& exe) {
    const fs::path dir = fs::path(exe).parent_path();
    // The sibling comes first, so a build folder prefers its own program. With the default path,
    // /usr/bin/talvex gives /usr/libexec/talvex/talvex-window as the second candidate.
    for (const fs::path& candidate : {dir / kProgramName, dir / TALVEX_INSTALLED_WINDOW_PROGRAM}) {
        if (isProgram(candidate)) return candidate.lexically_normal().string();
    }
    return {};
}

void WindowProgram::handOver(int argc, char** argv, const std::string& assetDir, std::string& why) {
    const std::string program = locate();
    if (program.empty()) {
        why = std::string("the window program ") + kProgramName + " is not installed beside the game";
        return;
    }
    // argv[0] stays the player's own command, so messages and the usage text name `talvex`.
    std::vector<char*> args(argv, argv + argc);
    // The argument list holds bare pointers, so these strings must stay alive and unchanged until
    // execv.
    std::string assetFlag = "--assets";
    std::string assetValue = assetDir;
    if (!assetDir.empty()) {
        args.push_back(assetFlag.data());
        args.push_back(assetValue.data());
    }
    args.push_back(nullptr);
    ::execv(program.c_str(), args.data());
    why = "the window program " + program + " cannot be started (" + std::strerror(errno) + ")";
}
