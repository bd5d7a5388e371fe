// The player's notice of saves that fail: it comes with the first lost write of a run of failures,
// goes after a few seconds or at once when a write succeeds, and a scene whose saves work holds
// nothing of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "game/SaveNotice.h"
#include "store/FaultyVfs.h"
#include "store/UserData.h"
#include "support/FreshGameFixture.h"

namespace {

class SaveNoticeTest : public FreshGameFixture {
protected:
    void SetUp() override {
        FreshGameFixture::SetUp();
        store->setSystemDataTable(UserData::kMute, 0);  // healthy, whatever an earlier test left
        notice = eng::create<SaveNotice>();
        scene->addChild(notice);
    }

    // The notice's text on screen, or null.
    const eng::Label* shownText() const {
        for (const eng::Node* child : notice->children()) {
            if (const auto* label = dynamic_cast<const eng::Label*>(child)) return label;
        }
        return nullptr;
    }

    std::vector<const eng::Label*> shownTexts() const {
        std::vector<const eng::Label*> labels;
        for (const eng::Node* child : notice->children()) {
            if (const auto* label = dynamic_cast<const eng::Label*>(child)) labels.push_back(label);
        }
        return labels;
    }

    // A write that changes the file (one that changes nothing writes nothing, and cannot fail).
    void write(int64_t v) { store->setSystemDataTable(UserData::kBestStage, v); }

    UserData* store = UserData::getInstance();
    SaveNotice* notice = nullptr;
    int64_t value = 10;
};

TEST_F(SaveNoticeTest, ARunOfFailuresShowsTheNoticeOnceForAFewSeconds) {
    frames(0.5f);
    EXPECT_TRUE(notice->children().empty()) << "nothing while saves work";
    {
        FaultyVfs vfs(FaultyVfs::Mode::Fail, 0);
        write(1);
        frames(0.5f);
        ASSERT_NE(shownText(), nullptr);
        EXPECT_EQ(shownText()->text(), "Progress can't be saved");
        EXPECT_GT(shownText()->opacity(), 200);
        EXPECT_NEAR(notice->toWorld(shownText()->position()).y, 610, 1)
            << "between the board and the spawn row";
        frames(5.0f);
        EXPECT_EQ(shownText(), nullptr) << "a short notice";
        write(2);
        frames(0.5f);
        EXPECT_EQ(shownText(), nullptr) << "not again for the same run of failures";
    }
}

TEST_F(SaveNoticeTest, AWriteThatSucceedsTakesTheNoticeAwayAndArmsItAgain) {
    {
        FaultyVfs vfs(FaultyVfs::Mode::Fail, 0);
        write(++value);
    }
    frames(0.2f);
    ASSERT_NE(shownText(), nullptr);
    write(++value);
    frames(0.1f);
    EXPECT_EQ(shownText(), nullptr) << "saves work again";
    {
        FaultyVfs vfs(FaultyVfs::Mode::Fail, 0);
        write(++value);
    }
    frames(0.2f);
    EXPECT_NE(shownText(), nullptr) << "a new run of failures";
}

// A link at the journal's name: the notice says which file to remove, and a working write later
// takes both lines away.
TEST_F(SaveNoticeTest, ALinkAtTheJournalIsNamedUnderTheNotice) {
    const std::string journal = databaseFile() + "-journal";
    std::ofstream(databaseFile() + ".elsewhere") << "x";
    std::filesystem::create_symlink(databaseFile() + ".elsewhere", journal);
    write(++value);
    frames(0.5f);
    const std::vector<const eng::Label*> lines = shownTexts();
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0]->text(), "Progress can't be saved");
    EXPECT_EQ(lines[1]->text(), "UserData.sqlite-journal is a link; remove it");
    EXPECT_LT(notice->toWorld(lines[1]->position()).y, notice->toWorld(lines[0]->position()).y) << "under it";
    EXPECT_GT(lines[1]->opacity(), 200);

    std::filesystem::remove(journal);
    write(++value);
    frames(0.1f);
    EXPECT_TRUE(shownTexts().empty()) << "saves work again";
    EXPECT_EQ(store->saveFailureCause(), "");
}

}  // namespace
