// Whole-file writes: whatever the path names, a write either leaves the new content in the file or
// leaves everything as it was, and never removes, truncates or replaces a node the game did not make.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/base/AtomicFile.h"
#include "support/CaseName.h"
#include "support/Subprocess.h"

namespace {

namespace fs = std::filesystem;

// Names in the folder besides those the case made itself: a failure must leave no new file behind.
std::vector<std::string> strays(const TempDir& dir, const std::vector<std::string>& known) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        if (std::find(known.begin(), known.end(), name) == known.end()) found.push_back(name);
    }
    return found;
}

struct Case {
    const char* name;
    // Lays out the folder; returns the path to write to.
    std::function<std::string(const TempDir&)> setUp;
    bool written;
    // What must hold afterwards.
    std::function<void(const TempDir&)> check;
    std::vector<std::string> names;  // what the folder holds afterwards
};

const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"a new file",
         [](const TempDir& d) { return d.file("out"); },
         true,
         [](const TempDir& d) { EXPECT_EQ(d.read("out"), "new"); },
         {"out"}},
        {"an old file replaced",
         [](const TempDir& d) {
             d.write("out", "old and longer");
             return d.file("out");
         },
         true,
         [](const TempDir& d) { EXPECT_EQ(d.read("out"), "new"); },
         {"out"}},
        {"a symbolic link to a file: refused, the file untouched",
         [](const TempDir& d) {
             d.write("target", "old");
             fs::create_symlink(d.file("target"), d.file("link"));
             return d.file("link");
         },
         false,
         [](const TempDir& d) {
             EXPECT_TRUE(fs::is_symlink(d.file("link")));
             EXPECT_EQ(d.read("target"), "old");
         },
         {"target", "link"}},
        {"a hard link to a file: refused, both names keep the file",
         [](const TempDir& d) {
             d.write("target", "old");
             fs::create_hard_link(d.file("target"), d.file("link"));
             return d.file("link");
         },
         false,
         [](const TempDir& d) {
             EXPECT_EQ(fs::hard_link_count(d.file("target")), 2U);
             EXPECT_EQ(d.read("link"), "old");
         },
         {"target", "link"}},
        {"a link to a device that is always full",
         [](const TempDir& d) {
             fs::create_symlink("/dev/full", d.file("link"));
             return d.file("link");
         },
         false,
         [](const TempDir& d) {
             EXPECT_TRUE(fs::is_symlink(d.file("link"))) << "the link stays";
             EXPECT_TRUE(fs::is_character_file("/dev/full"));
         },
         {"link"}},
        {"a folder in the file's place",
         [](const TempDir& d) {
             fs::create_directory(d.file("out"));
             d.write("out/inside", "kept");
             return d.file("out");
         },
         false,
         [](const TempDir& d) { EXPECT_EQ(d.read("out/inside"), "kept"); },
         {"out"}},
        {"a FIFO in the file's place",
         [](const TempDir& d) {
             EXPECT_EQ(::mkfifo(d.file("out").c_str(), 0600), 0);
             return d.file("out");
         },
         false,
         [](const TempDir& d) { EXPECT_TRUE(fs::is_fifo(d.file("out"))); },
         {"out"}},
        {"a folder that does not exist",
         [](const TempDir& d) { return d.file("no/such/out"); },
         false,
         [](const TempDir&) {},
         {}},
    };
    return all;
}

class AtomicFileCase : public ::testing::TestWithParam<size_t> {};

// Unsynced writes (the driver's dumps) refuse and replace exactly what synced ones do.
TEST_P(AtomicFileCase, WritesWholeOrLeavesEverythingAsItWas) {
    const Case& c = cases()[GetParam()];
    for (eng::AtomicFile::Sync sync : {eng::AtomicFile::Sync::ToDisk, eng::AtomicFile::Sync::ForReaders}) {
        SCOPED_TRACE(sync == eng::AtomicFile::Sync::ToDisk ? "to disk" : "for readers");
        TempDir dir;
        const std::string path = c.setUp(dir);
        std::string error;
        EXPECT_EQ(eng::AtomicFile::write(path, "new", error, sync), c.written) << c.name << ": " << error;
        EXPECT_EQ(error.empty(), c.written) << c.name;
        c.check(dir);
        EXPECT_EQ(strays(dir, c.names), std::vector<std::string>{}) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AtomicFileCase, ::testing::Range<size_t>(0, cases().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return CaseName::clean(cases()[info.param].name);
                         });

// A disk that fills up halfway through a write (here a file-size limit): the old file keeps its
// content and the new one is gone.
TEST(AtomicFile, AWriteCutShortKeepsTheOldFile) {
    TempDir dir;
    dir.write("out", "old");
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    const bool ok = eng::AtomicFile::write(dir.file("out"), std::string(1 << 16, 'x'), error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    EXPECT_EQ(dir.read("out"), "old");
    EXPECT_EQ(strays(dir, {"out"}), std::vector<std::string>{});
}

// As root a device node can be made anywhere: the write must refuse it, not delete it.
TEST(AtomicFile, ADeviceNodeIsNeverRemoved) {
    TempDir dir;
    if (::mknod(dir.file("full").c_str(), S_IFCHR | 0600, makedev(1, 7)) != 0)
        GTEST_SKIP() << "no device node can be made here";
    std::string error;
    EXPECT_FALSE(eng::AtomicFile::write(dir.file("full"), "new", error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_character_file(dir.file("full")));
}

}  // namespace
