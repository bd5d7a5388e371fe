// Where a launch keeps its data when none is named, and the folders it refuses before making anything:
// the XDG base directories' rules, and a path too long for the store's files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/Subprocess.h"

namespace {

namespace fs = std::filesystem;

// An environment variable set (or unset) for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name(name) {
        if (const char* old = std::getenv(name)) saved = old;
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (saved) {
            ::setenv(name, saved->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name;
    std::optional<std::string> saved;
};

struct XdgCase {
    const char* name;
    std::optional<std::string> xdg;  // relative to the scratch folder when it does not start with '/'
    const char* expected;            // the data folder, relative to the scratch folder
};

TEST(DataFolderTest, TheDefaultFolderFollowsTheXdgRules) {
    const XdgCase cases[] = {
        {"absolute XDG_DATA_HOME", "ABS/xdg", "xdg/talvex"},
        {"relative XDG_DATA_HOME is ignored", "rel", "home/.local/share/talvex"},
        {"empty XDG_DATA_HOME is ignored", "", "home/.local/share/talvex"},
        {"no XDG_DATA_HOME", std::nullopt, "home/.local/share/talvex"},
    };
    for (const XdgCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::optional<std::string> xdg = c.xdg;
        if (xdg && xdg->rfind("ABS/", 0) == 0) *xdg = dir.file(xdg->substr(4));
        ScopedEnv home("HOME", dir.file("home"));
        ScopedEnv data("XDG_DATA_HOME", xdg);
        const RunResult r = runTalvex({"--headless", "--seconds", "0.2"}, dir.path(), 60);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(fs::exists(dir.file(std::string(c.expected) + "/UserData.sqlite")));
        EXPECT_FALSE(fs::exists(dir.file("rel"))) << "nothing relative to the working folder";
    }
}

// About 500 bytes: SQLite would refuse the store's journal, the longest of its names, mid-launch.
TEST(DataFolderTest, APathTooLongIsRefusedBeforeAnythingIsMade) {
    TempDir dir;
    const std::string first = dir.file(std::string(200, 'a'));
    const std::string data = first + "/" + std::string(200, 'b') + "/" + std::string(100, 'c');
    const RunResult r = runTalvex({"--headless", "--data", data, "--seconds", "0.2"}, dir.path(), 60);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(
        r.err.find("the data folder " + data + " has a path of " + std::to_string(data.size()) + " bytes"),
        std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("of at most"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(first)) << "no folder made";
}

}  // namespace
