// One holder per folder: a second lock on it fails and says so, with the holder's process id, and
// the lock goes with its holder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/base/FolderLock.h"
#include "support/Subprocess.h"

namespace {

TEST(FolderLock, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
    TempDir dir;
    {
        eng::FolderLock first;
        ASSERT_TRUE(first.acquire(dir.path())) << first.error();
        EXPECT_EQ(first.holder(), ::getpid());
        eng::FolderLock second;
        EXPECT_FALSE(second.acquire(dir.path()));
        EXPECT_TRUE(second.heldElsewhere());
        EXPECT_EQ(second.holder(), ::getpid()) << "the id the holder wrote";
    }
    eng::FolderLock after;
    EXPECT_TRUE(after.acquire(dir.path())) << "the lock went with its holder";
}

TEST(FolderLock, AFolderThatCannotTakeTheLockFileIsAnErrorNotAHolder) {
    TempDir dir;
    eng::FolderLock lock;
    EXPECT_FALSE(lock.acquire(dir.file("no/such/folder")));
    EXPECT_FALSE(lock.heldElsewhere());
    EXPECT_NE(lock.error().find("cannot make the lock file"), std::string::npos) << lock.error();
}

}  // namespace
