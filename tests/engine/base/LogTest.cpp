// The log hands a platform's sink every line whole, however long (a store message naming a deep
// path), and writes the same line to standard error without one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace {

std::vector<std::string>& received() {
    static std::vector<std::string> lines;
    return lines;
}

void keep(const char* line) { received().emplace_back(line); }

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        received().clear();
        eng::setLogSink(keep);
    }
    void TearDown() override { eng::setLogSink(nullptr); }
};

TEST_F(LogTest, ASinkGetsEveryLineWholeWhateverItsLength) {
    for (size_t length : {0u, 1u, 1023u, 1024u, 1025u, 70000u}) {
        const std::string path = "/data/" + std::string(length, 'd') + "/UserData.sqlite";
        eng::log("store: %s is damaged (%s); kept as %s", path.c_str(), "malformed", path.c_str());
        ASSERT_FALSE(received().empty());
        EXPECT_EQ(received().back(), "store: " + path + " is damaged (malformed); kept as " + path)
            << "a path of " << length << " characters";
    }
}

TEST_F(LogTest, WithoutASinkTheLineGoesToStandardErrorWhole) {
    eng::setLogSink(nullptr);
    const std::string path(5000, 'p');
    testing::internal::CaptureStderr();
    eng::log("Can't open database: %s", path.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Can't open database: " + path + "\n");
    EXPECT_TRUE(received().empty());
}

}  // namespace
