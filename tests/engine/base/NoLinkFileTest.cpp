// Opening a file of the data folder for writing: a link at the name, symbolic or hard, is refused with
// a message naming it and the file behind it keeps every byte; a folder that is a link still works.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/base/NoLinkFile.h"
#include "support/CaseName.h"
#include "support/Subprocess.h"

namespace {

namespace fs = std::filesystem;

struct Case {
    const char* name;
    // Lays out the folder; returns the path to open.
    std::function<std::string(const TempDir&)> setUp;
    // Empty when the open must succeed; otherwise a part of the refusal.
    const char* refusal;
};

const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"a new file", [](const TempDir& d) { return d.file("out"); }, ""},
        {"a file of one name",
         [](const TempDir& d) {
             d.write("out", "old");
             return d.file("out");
         },
         ""},
        {"a file inside a folder that is a link",
         [](const TempDir& d) {
             fs::create_directory(d.file("real"));
             fs::create_directory_symlink(d.file("real"), d.file("folder"));
             d.write("target", "old");
             return d.file("folder/out");
         },
         ""},
        {"a symbolic link to a file",
         [](const TempDir& d) {
             d.write("target", "old");
             fs::create_symlink(d.file("target"), d.file("out"));
             return d.file("out");
         },
         "is a symbolic link"},
        {"a symbolic link to nothing",
         [](const TempDir& d) {
             fs::create_symlink(d.file("target"), d.file("out"));
             return d.file("out");
         },
         "is a symbolic link"},
        {"a hard link to a file",
         [](const TempDir& d) {
             d.write("target", "old");
             fs::create_hard_link(d.file("target"), d.file("out"));
             return d.file("out");
         },
         "has 2 names (a hard link)"},
        {"a FIFO, which no reader holds",
         [](const TempDir& d) {
             EXPECT_EQ(::mkfifo(d.file("out").c_str(), 0600), 0);
             return d.file("out");
         },
         "not a regular file"},
    };
    return all;
}

class NoLinkFileCase : public ::testing::TestWithParam<size_t> {};

// Through refusal() and through open() with O_TRUNC, the strongest writer: each says the same, and a
// refused open changes nothing behind the name ("target" keeps "old").
TEST_P(NoLinkFileCase, RefusesEveryLinkAndOnlyLinks) {
    const Case& c = cases()[GetParam()];
    TempDir dir;
    const std::string path = c.setUp(dir);
    const bool refused = *c.refusal != '\0';
    const std::string said = eng::NoLinkFile::refusal(path);
    std::string error;
    const int fd = eng::NoLinkFile::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644, error);
    if (fd >= 0) {
        EXPECT_EQ(::write(fd, "new", 3), 3);
        ::close(fd);
    }
    EXPECT_EQ(fd < 0, refused) << c.name << ": " << error;
    if (refused) {
        EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
        EXPECT_NE(error.find(path), std::string::npos) << "names the path: " << error;
        EXPECT_NE(said.find(c.refusal), std::string::npos) << said;
    } else {
        EXPECT_EQ(said, "");
        EXPECT_EQ(error, "");
        EXPECT_EQ(dir.read(fs::relative(path, dir.path()).string()), "new");
    }
    if (fs::exists(dir.file("target"))) {
        EXPECT_EQ(dir.read("target"), "old") << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, NoLinkFileCase, ::testing::Range<size_t>(0, cases().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return CaseName::clean(cases()[info.param].name);
                         });

}  // namespace
