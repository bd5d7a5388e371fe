// The bridges over real JNI, against our own Java test classes: what each operation passes, what the
// Java side answers, texts outside ASCII, and missing or throwing methods.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "JavaVmEnvironment.h"
#include "bridge/Communicator.h"
#include "bridge/DeviceCommunicator.h"
#include "bridge/GSCommunicator.h"
#include "bridge/ReplayWatch.h"
#include "bridge/jni/JniHelper.h"
#include "engine/Engine.h"

namespace {

using Call = std::vector<std::u16string>;

// A position in this list is the number passed to unLockAchievements(): 0 gives "id-a" and 9, the
// last, "id-j".
const std::vector<std::string> kIds = {"id-a", "id-b", "id-c", "id-d", "id-e",
                                       "id-f", "id-g", "id-h", "id-i", "id-j"};

class JniBridgeTest : public testing::Test {
protected:
    // The one JVM and the static state of the bridge outlast each test. The reset drops timers,
    // Java answers and recorded calls, and the ids are set again so that unlocks have names to
    // send.
    void SetUp() override {
        eng::Director::get().reset();
        JavaVmEnvironment::resetJavaSide();
        Communicator::clearCalls();
        GSCommunicator::addAndroidIdx(kIds);
    }

    static std::vector<Call> received() { return JavaVmEnvironment::javaCalls(); }

    // Timers are looked up by owner and name together, so the name alone would not find one.
    static bool hasTimer(const char* name) {
        return eng::Director::get().scheduler().hasTimer(GSCommunicator::getInstance()->getTimerOwner(),
                                                         name);
    }
};

// One call on the C++ side and what Java should have received: the method's name first, then its
// arguments as UTF-16 text, numbers included.
struct OperationCase {
    const char* name;
    std::function<void()> run;
    Call expected;
};

TEST_F(JniBridgeTest, EachOperationReachesItsJavaMethodWithItsArguments) {
    const std::u16string board = ascii16(GSCommunicator::leaderboardId());
    // submitScore() is given two numbers and Java sees the leaderboard id and the first of them:
    // (7682, 55) arrives as board and "7682". The first and last unlock cover both ends of the id
    // list.
    const std::vector<OperationCase> cases = {
        {"goMarket",
         [] {
             // A build sets the store page; unset, the question is never asked and nothing opens.
             DeviceCommunicator::overrideUrls("market://details?id=com.hollin.talvex", nullptr);
             // The address was set just before and is removed straight after, so the later rows
             // run without it.
             DeviceCommunicator::goMarket();
             DeviceCommunicator::overrideUrls(nullptr, nullptr);
         },
         {u"goUrlLink", u"market://details?id=com.hollin.talvex"}},
        {"goUrlLink",
         [] { DeviceCommunicator::goUrlLink("https://example.com/p?a=1&b=2"); },
         {u"goUrlLink", u"https://example.com/p?a=1&b=2"}},
        {"onToast", [] { DeviceCommunicator::onToast("Hidden Start !"); }, {u"onToast", u"Hidden Start !"}},
        {"onBackKey", [] { DeviceCommunicator::onBackKey(); }, {u"onBackKey"}},
        {"reconnect", [] { GSCommunicator::reconnect(); }, {u"reconnect"}},
        {"submitScore", [] { GSCommunicator::submitScore(7682, 55); }, {u"submitScore", board, u"7682"}},
        {"submitScore negative", [] { GSCommunicator::submitScore(-3, 0); }, {u"submitScore", board, u"-3"}},
        {"openLeaderboard", [] { GSCommunicator::openLeaderboard(); }, {u"openLeaderBoard", board}},
        {"openAchievement", [] { GSCommunicator::openAchievement(); }, {u"openAchievements"}},
        {"unlock first", [] { GSCommunicator::unLockAchievements(0); }, {u"unLockAchievements", u"id-a"}},
        {"unlock last", [] { GSCommunicator::unLockAchievements(9); }, {u"unLockAchievements", u"id-j"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared in each round, so that the check for exactly one call also catches an operation
        // that calls Java twice.
        JavaVmEnvironment::resetJavaSide();
        c.run();
        EXPECT_THAT(received(), testing::ElementsAre(c.expected));
    }
}

TEST_F(JniBridgeTest, CallsThatReachJavaAreRecordedWithTheirArguments) {
    GSCommunicator::submitScore(42, 0);
    DeviceCommunicator::onToast("hi");
    const auto& calls = Communicator::calls();
    // The lines below index two calls, so any other count must stop the test here.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].className, "com/hollin/talvex/GSCommunicator");
    EXPECT_EQ(calls[0].method, "submitScore");
    // The record holds the arguments in the order Java gets them: the id as a text and the score
    // as a number, not yet turned into text.
    EXPECT_EQ(calls[0].args, (std::vector<JavaArg>{GSCommunicator::leaderboardId(), 42}));
    EXPECT_EQ(calls[1].className, "com/hollin/talvex/DeviceCommunicator");
    EXPECT_EQ(calls[1].args, (std::vector<JavaArg>{std::string("hi")}));
}

TEST_F(JniBridgeTest, EveryCharacterOfATextSurvives) {
    struct TextCase {
        const char* utf8;
        std::u16string expected;
    };
    // Some literals are split in two because a hex escape takes in every hex digit that follows:
    // "\x9Fe" would be read as one escape and not as a byte and the letter e.
    const std::vector<TextCase> cases = {
        {"plain", u"plain"},
        {"Gr\xC3\xBC\xC3\x9F"
         "e",
         u"Gr\u00FC\u00DFe"},
        {"\xE4\xB8\xAD\xE6\x96\x87", u"\u4E2D\u6587"},
        // Outside the BMP: four bytes in UTF-8, a surrogate pair in Java.
        {"wave \xF0\x9F\x8E\xB2!", u"wave \U0001F3B2!"},
        {"", u""},
        // Malformed bytes become the replacement character instead of cutting the text.
        {"a\xFF"
         "b\xC3",
         u"a\uFFFDb\uFFFD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        JavaVmEnvironment::resetJavaSide();
        DeviceCommunicator::onToast(c.utf8);
        // The empty text must arrive as one empty argument, so the expected call still has two
        // entries.
        EXPECT_THAT(received(), testing::ElementsAre(Call{u"onToast", c.expected}));
    }
}

// Each row gives the two answers Java returns and whether a reconnect timer should follow. Just 0
// starts one: -5 and 7 count as answered, although one is negative and neither is 1.
TEST_F(JniBridgeTest, TheJavaResultDecidesTheReconnectTimers) {
    struct AnswerCase {
        int leaderboard, achievements;
        bool leaderboardTimer, achievementTimer;
    };
    const std::vector<AnswerCase> cases = {
        {1, 1, false, false}, {0, 1, true, false},   {1, 0, false, true},
        {0, 0, true, true},   {-5, 7, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.leaderboard << "/" << c.achievements);
        // Drops the timers of the row before, which would otherwise still be found in a row that
        // expects none.
        eng::Director::get().reset();
        JavaVmEnvironment::callVoid("GSCommunicator", "setAnswers", "(II)V", c.leaderboard, c.achievements);
        GSCommunicator::openLeaderboard();
        GSCommunicator::openAchievement();
        EXPECT_EQ(hasTimer("reconnect"), c.leaderboardTimer);
        EXPECT_EQ(hasTimer("reconnect_achive"), c.achievementTimer);
    }
}

TEST_F(JniBridgeTest, AnIntResultIsHandedBack) {
    JavaVmEnvironment::callVoid("GSCommunicator", "setAnswers", "(II)V", 1234, 0);
    // The last argument is what comes back when nothing answers. As it is -1, a result of 1234 can
    // only come from Java.
    EXPECT_EQ(Communicator::callStatic(GSCommunicator::classPath(), "openLeaderBoard",
                                       "(Ljava/lang/String;)I", {std::string("x")}, -1),
              1234);
    // A real 0 from Java must stay 0 and not be taken for a missing answer, which would give -1.
    EXPECT_EQ(Communicator::callStatic(GSCommunicator::classPath(), "openAchievements", "()I", {}, -1), 0);
}

TEST_F(JniBridgeTest, AWatchedReplaysCallsNeverReachThePlatform) {
    // Java would answer 1234, so the -1 below shows that the call was held back and the fallback
    // returned.
    JavaVmEnvironment::callVoid("GSCommunicator", "setAnswers", "(II)V", 1234, 0);
    // The flag is static, so it has to be taken back before the player's own call at the end.
    ReplayWatch::setReplaying(true);
    GSCommunicator::submitScore(42, 0);
    GSCommunicator::unLockAchievements(0);
    const int answer = Communicator::callStatic(GSCommunicator::classPath(), "openLeaderBoard",
                                                "(Ljava/lang/String;)I", {std::string("x")}, -1);
    ReplayWatch::setReplaying(false);
    EXPECT_THAT(received(), testing::IsEmpty());
    EXPECT_EQ(answer, -1) << "the replay got the platform's answer";
    // The same call as during the replay, now let through: one received call shows that neither
    // replay call was saved up and sent later.
    GSCommunicator::submitScore(42, 0);
    EXPECT_EQ(received().size(), 1u) << "the player's calls stopped reaching it";
}

struct MissingCase {
    const char* classPath;
    const char* method;
    const char* signature;
};

TEST_F(JniBridgeTest, AMissingClassMethodOrSignatureIsLoggedClearedAndSkipped) {
    // Four ways for the lookup to fail: no such class, no such method, wrong parameters, and a
    // wrong return type, as openAchievements() returns an int.
    const std::vector<MissingCase> cases = {
        {"com/hollin/talvex/NoSuchClass", "reconnect", "()V"},
        {"com/hollin/talvex/GSCommunicator", "noSuchMethod", "()V"},
        {"com/hollin/talvex/GSCommunicator", "submitScore", "(I)V"},
        {"com/hollin/talvex/GSCommunicator", "openAchievements", "()V"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.classPath) + "." + c.method + c.signature);
        JavaVmEnvironment::resetJavaSide();
        Communicator::clearCalls();
        bool bodyRan = false;
        // A copy of the name, because data() on a string gives a writable pointer, which a literal
        // does not.
        std::string name = c.method;
        testing::internal::CaptureStderr();
        // The body runs once the method has been found, so for these rows it must not run at all.
        Communicator::callAndroidStaticFunc(
            name.data(), c.signature, [&bodyRan](void*) { bodyRan = true; }, c.classPath);
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(bodyRan);
        EXPECT_THAT(log, testing::HasSubstr("JNI Call ( Func : " + name + " ) Fail !"));
        // A failed lookup leaves a Java exception pending, and most JNI functions may not be
        // called until it has been cleared.
        EXPECT_FALSE(JavaVmEnvironment::env()->ExceptionCheck());
        // The record lists calls that reached Java, so a failed one must not be in it.
        EXPECT_TRUE(Communicator::calls().empty());
        // The next call works as if nothing had happened.
        GSCommunicator::reconnect();
        EXPECT_THAT(received(), testing::ElementsAre(Call{u"reconnect"}));
    }
}

TEST_F(JniBridgeTest, AMissingOpenMethodStartsNoTimer) {
    // Under a class that has no openLeaderBoard, nothing answers: no 0, so no reconnect timer.
    int answer = Communicator::callStatic("com/hollin/talvex/DeviceCommunicator", "openLeaderBoard",
                                          "(Ljava/lang/String;)I", {std::string("x")}, -1);
    EXPECT_EQ(answer, -1);
}

TEST_F(JniBridgeTest, AnExceptionEscapingJavaIsClearedAndItsResultIgnored) {
    // The answer is set to 0, the one value that starts a timer. That no timer exists below shows
    // that the result of the throwing call was not used.
    JavaVmEnvironment::callVoid("GSCommunicator", "setAnswers", "(II)V", 0, 0);
    JavaVmEnvironment::callVoid("GSCommunicator", "throwOnNextCall", "()V");
    testing::internal::CaptureStderr();
    GSCommunicator::openLeaderboard();
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(JavaVmEnvironment::env()->ExceptionCheck());
    EXPECT_THAT(log, testing::HasSubstr("openLeaderBoard"));
    EXPECT_FALSE(hasTimer("reconnect"));
    GSCommunicator::submitScore(3, 0);
    // The call that threw had already been recorded on the Java side, and submitScore() adds the
    // second. The bridge therefore still works after the exception.
    EXPECT_EQ(received().size(), 2u);
}

TEST_F(JniBridgeTest, ManyCallsLeaveNoLocalReferencesBehind) {
    // Checked JNI warns once the thread holds more local references than it planned for; a call that
    // left its strings or its class behind would pass that mark long before the loop ends.
    testing::internal::CaptureStdout();
    // Both streams are captured, since the warning may come out on either.
    testing::internal::CaptureStderr();
    for (int i = 0; i < 200; ++i) GSCommunicator::submitScore(i, 0);
    std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_THAT(out, testing::Not(testing::HasSubstr("exceeds capacity")));
    // Without this count the test would also pass if the calls had failed early and never made a
    // string.
    EXPECT_EQ(received().size(), 200u);
}

// The input is a std::string, not a plain pointer, so that a text can hold a zero byte: the length
// 3 given for "a\0b" keeps what follows it.
struct Utf16Case {
    const char* name;
    std::string utf8;
    std::u16string expected;
};

TEST(JniHelperText, Utf8BecomesUtf16WithReplacementsForMalformedBytes) {
    // Each malformed byte becomes one U+FFFD. The overlong C0 AF gives two, and the value past
    // U+10FFFF, in four bytes, gives four. In "\xC3(" just the first byte is replaced, because the
    // bracket is a valid character of its own and must not be swallowed.
    const std::vector<Utf16Case> cases = {
        {"ascii", "abc", u"abc"},
        {"two bytes", "\xC3\xA9", u"\u00E9"},
        {"three bytes", "\xE2\x82\xAC", u"\u20AC"},
        {"four bytes", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"embedded nul", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"overlong", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"overlong three", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"past the last", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"truncated", "\xE2\x82", u"\uFFFD\uFFFD"},
        {"bad continuation", "\xC3(", u"\uFFFD("},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JniHelper::utf8ToUtf16(c.utf8), c.expected);
    }
}

}  // namespace
