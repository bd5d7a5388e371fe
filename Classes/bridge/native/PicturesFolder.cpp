/*
 * Finds the pictures directory by reading the user's directory settings as plain text. locate
 * settles the home folder and the settings file, fromUserDirs takes the value out of the text, and
 * an empty answer from it leads to the default under home. A settings file that cannot be opened
 * reads as empty text and ends the same way.
 */
#include "bridge/native/PicturesFolder.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

constexpr const char* kKey = "XDG_PICTURES_DIR=";
constexpr const char* kHomeVar = "$HOME";

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// A lone "/" stays, so a path of slashes does not become empty.
std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

// With home "/home/u", the line XDG_PICTURES_DIR="$HOME/Bilder/" gives "/home/u/Bilder". An
// unusable line is skipped and leaves an earlier good one in place.
std::string PicturesFolder::fromUserDirs(const std::string& text, const std::string& home) {
    std::istringstream in(text);
    std::string line, found;
    while (std::getline(in, line)) {
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, std::string(kKey).size(), kKey) != 0) continue;
        std::string value = line.substr(start + std::string(kKey).size());
        // The file quotes the value; no escapes or other variables are part of its format.
        if (value.size() < 2 || value.front() != '"' || value.find('"', 1) != value.size() - 1) continue;
        value = value.substr(1, value.size() - 2);
        // $HOME is 5 characters long and must be followed by '/' or nothing; "$HOMEWORK/x" fails
        // here and is then refused for not starting with '/'.
        if (value.rfind(kHomeVar, 0) == 0 && (value.size() == 5 || value[5] == '/'))
            value = home + value.substr(5);
        else if (value.empty() || value.front() != '/')
            continue;
        found = withoutTrailingSlash(value);  // the last assignment counts, as in a shell
    }
    if (found.empty() || found == withoutTrailingSlash(home) || found.find("/../") != std::string::npos)
        return {};
    return found;
}

std::string PicturesFolder::locate() {
    std::string home = env("HOME");
    if (home.empty() || home.front() != '/') return {};
    home = withoutTrailingSlash(home);
    std::string config = env("XDG_CONFIG_HOME");
    // The XDG rules ignore a relative XDG_CONFIG_HOME.
    if (config.empty() || config.front() != '/') config = home + "/.config";
    std::ifstream in(config + "/user-dirs.dirs");
    std::ostringstream text;
    text << in.rdbuf();
    std::string named = fromUserDirs(text.str(), home);
    return named.empty() ? home + "/Pictures" : named;
}
