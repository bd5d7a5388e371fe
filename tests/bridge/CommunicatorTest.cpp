// The calling convention answered by the native stand-in: what reaches the Java side is recorded with
// its class, method, arguments and time; a missing method is logged and skipped; arguments that do not
// fit the signature are refused.

#include <gmock/gmock.h>

#include <functional>

#include "BridgeFixture.h"
#include "bridge/DeviceCommunicator.h"
#include "bridge/native/NativeJavaSide.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Each test starts with the call record empty and the game service marked disconnected, as
// BridgeFixture::SetUp leaves them, so the counts below cover only the test's own calls.
class CommunicatorTest : public BridgeFixture {};

// Here className is only the last part of the class path; the loop puts the package in front. The
// args must match in order.
struct OperationCase {
    const char* name;
    std::function<void()> run;
    const char* className;
    const char* method;
    std::vector<JavaArg> args;
};

TEST_F(CommunicatorTest, EachOperationIsRecordedWithItsClassMethodAndArguments) {
    // SetUp leaves the service disconnected, so it is reconnected before the operations that use
    // it. Whatever this records is dropped by the loop's first clearCalls.
    NativeGameService::reconnect();
    const std::string device = "com/hollin/talvex/DeviceCommunicator";
    const std::string service = "com/hollin/talvex/GSCommunicator";
    const std::string board = GSCommunicator::leaderboardId();
    const std::vector<OperationCase> cases = {
        {"goMarket",
         [] { DeviceCommunicator::goMarket(); },
         "DeviceCommunicator",
         "goUrlLink",
         {std::string(DeviceCommunicator::storeUrl())}},
        {"social page",
         [] { DeviceCommunicator::goUrlLink(DeviceCommunicator::socialUrl()); },
         "DeviceCommunicator",
         "goUrlLink",
         {std::string(DeviceCommunicator::socialUrl())}},
        {"toast",
         [] { DeviceCommunicator::onToast("Hidden Start !"); },
         "DeviceCommunicator",
         "onToast",
         {std::string("Hidden Start !")}},
        {"reconnect", [] { GSCommunicator::reconnect(); }, "GSCommunicator", "reconnect", {}},
        {"submit", [] { GSCommunicator::submitScore(77, 5); }, "GSCommunicator", "submitScore", {board, 77}},
        {"leaderboard",
         [] { GSCommunicator::openLeaderboard(); },
         "GSCommunicator",
         "openLeaderBoard",
         {board}},
        {"achievements", [] { GSCommunicator::openAchievement(); }, "GSCommunicator", "openAchievements", {}},
        {"unlock",
         [] { GSCommunicator::unLockAchievements(7); },
         "GSCommunicator",
         "unLockAchievements",
         {achievementServiceIds()[7]}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Communicator::clearCalls();
        c.run();
        // An assertion, not an expectation, because the next line indexes the record. A failure
        // here ends the whole test, later cases included.
        ASSERT_EQ(Communicator::calls().size(), 1u);
        const JavaCall& call = Communicator::calls()[0];
        EXPECT_EQ(call.className, "com/hollin/talvex/" + std::string(c.className));
        EXPECT_EQ(call.method, c.method);
        EXPECT_EQ(call.args, c.args);
    }
}

TEST_F(CommunicatorTest, TheRecordCarriesTheEngineTime) {
    // Time has to move first, or a record that stamped every call with zero would pass.
    frames(0.5f);
    GSCommunicator::reconnect();
    ASSERT_EQ(Communicator::calls().size(), 1u);
    // No frame runs between the call and this check, so the two times must agree almost exactly.
    // The looser bound below allows for whole frames not adding up to half a second.
    EXPECT_NEAR(Communicator::calls()[0].t, eng::Director::get().time(), 1e-9);
    EXPECT_NEAR(Communicator::calls()[0].t, 0.5, 0.02);
}

TEST_F(CommunicatorTest, TheRecordKeepsTheLatestCallsOnly) {
    // A long run repeats the same unlock every wave; the record must not grow with it.
    const int total = static_cast<int>(Communicator::kCallRecordLimit) + 89;
    // Each call carries its index, which shows which ones survive. With 89 calls over the limit, 0
    // to 88 are dropped, so the oldest kept is 89 and the newest is total - 1.
    for (int i = 0; i < total; ++i) Communicator::recordCall(GSCommunicator::classPath(), "submitScore", {i});
    const auto& calls = Communicator::calls();
    ASSERT_EQ(calls.size(), Communicator::kCallRecordLimit);
    EXPECT_EQ(calls.front().args, (std::vector<JavaArg>{89}));
    EXPECT_EQ(calls.back().args, (std::vector<JavaArg>{total - 1}));
}

struct MissingCase {
    const char* classPath;
    const char* method;
    const char* signature;
};

TEST_F(CommunicatorTest, AMissingMethodIsLoggedAndItsBodyNeverRuns) {
    // In order: an unknown class, an unknown method, a known method with the wrong signature, and
    // a method that belongs to the other class. Class, name and signature must all match.
    const std::vector<MissingCase> cases = {
        {"com/hollin/talvex/Nothing", "reconnect", "()V"},
        {"com/hollin/talvex/GSCommunicator", "noSuchMethod", "()V"},
        {"com/hollin/talvex/GSCommunicator", "submitScore", "(I)V"},
        {"com/hollin/talvex/DeviceCommunicator", "reconnect", "()V"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.classPath) + "." + c.method + c.signature);
        bool ran = false;
        std::string name = c.method;
        // The capture has to begin before the call and be collected in the same pass, since
        // googletest allows only one stderr capture at a time.
        testing::internal::CaptureStderr();
        Communicator::callAndroidStaticFunc(
            name.data(), c.signature, [&ran](void*) { ran = true; }, c.classPath);
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(ran);
        EXPECT_THAT(log, HasSubstr("JNI Call ( Func : " + name + " ) Fail !"));
        EXPECT_TRUE(Communicator::calls().empty());
    }
}

TEST_F(CommunicatorTest, AMissingMethodAnswersTheFallback) {
    // openLeaderBoard exists but takes the board's identifier, so the signature without arguments
    // finds nothing and the last argument, -1, comes back.
    EXPECT_EQ(Communicator::callStatic(GSCommunicator::classPath(), "openLeaderBoard", "()I", {}, -1), -1);
}

struct ArgsCase {
    const char* signature;
    std::vector<JavaArg> args;
    bool fits;
};

TEST(NativeJavaSideArgs, ArgumentsMustFitTheSignatureExactly) {
    const std::string s = "x";
    // Number, order and type all count. An int is not widened to fit J, and a signature with no
    // closing parenthesis is refused even though its one argument would fit.
    const std::vector<ArgsCase> cases = {
        {"()V", {}, true},
        {"()V", {1}, false},
        {"(I)V", {1}, true},
        {"(I)V", {s}, false},
        {"(I)V", {}, false},
        {"(Ljava/lang/String;)V", {s}, true},
        {"(Ljava/lang/String;)V", {1}, false},
        {"(Ljava/lang/String;I)V", {s, 1}, true},
        {"(Ljava/lang/String;I)V", {1, s}, false},
        {"(Ljava/lang/String;I)V", {s, 1, 2}, false},
        {"(J)V", {1}, false},
        {"(I", {1}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signature);
        EXPECT_EQ(NativeJavaSide::argsMatch(c.signature, c.args), c.fits);
    }
}

TEST_F(CommunicatorTest, ACallWhoseArgumentsDoNotFitNeverReachesTheJavaSide) {
    std::string name = "onToast";
    // The method does exist; it is the int 42, given where the signature declares a string, that
    // stops the call.
    Communicator::callAndroidStaticFunc(name.data(), "(Ljava/lang/String;)V", Communicator::staticCall({42}),
                                        DeviceCommunicator::classPath());
    EXPECT_TRUE(Communicator::calls().empty());
}

// The presses fall at about 0, 2.3 and 4.1 seconds. The second is too late for the first but
// starts a new wait, and the third comes 1.8 seconds after it, so it quits. All three are
// recorded.
TEST_F(CommunicatorTest, TheBackKeyOnTheJavaSideEndsTheGameOnlyOnASecondPressWithinTwoSeconds) {
    DeviceCommunicator::onBackKey();
    EXPECT_FALSE(eng::Director::get().isEnding());
    frames(0.1f);
    EXPECT_THAT(toastTexts(), ElementsAre("Press back again to quit"));
    frames(2.2f);
    // Too late: this press counts as a first one again.
    DeviceCommunicator::onBackKey();
    EXPECT_FALSE(eng::Director::get().isEnding());
    frames(1.8f);
    DeviceCommunicator::onBackKey();
    EXPECT_THAT(methods(), ElementsAre("onBackKey", "onBackKey", "onBackKey"));
    EXPECT_TRUE(eng::Director::get().isEnding());
}

TEST_F(CommunicatorTest, ANewToastTakesThePlaceOfTheOneShowing) {
    DeviceCommunicator::onToast("first");
    frames(0.1f);
    DeviceCommunicator::onToast("second");
    // No frame runs since the second toast, so this also covers replacing one that has not yet
    // been through a frame.
    DeviceCommunicator::onToast("third");
    frames(0.1f);
    EXPECT_THAT(toastTexts(), ElementsAre("third"));
}

TEST_F(CommunicatorTest, AToastShowsItsTextInTheRunningSceneForAFewSeconds) {
    DeviceCommunicator::onToast("Hidden Start !");
    // Searches the scene afresh on each call, because a label found earlier must not be touched
    // once its toast may have been removed.
    auto findToast = [this]() -> eng::Label* {
        for (eng::Node* child : scene->children())
            for (eng::Node* part : child->children())
                if (auto* label = dynamic_cast<eng::Label*>(part))
                    if (label->text() == "Hidden Start !") return label;
        return nullptr;
    };
    frames(0.1f);
    eng::Label* label = findToast();
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->visibleInTree());
    frames(NativeJavaSide::kToastSeconds + 0.5f);
    EXPECT_EQ(findToast(), nullptr);
}

}  // namespace
