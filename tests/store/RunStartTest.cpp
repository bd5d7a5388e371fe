// A session's start comes from a log nobody vouches for: it reads back exactly what the recorder
// wrote, and nothing else, so a verifier never plays from a start it half understood.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "store/RunStart.h"

namespace {

const std::string kStore = "S 1:BBAGGGG=0 3:NEWGAMEMAN=1 | R -";

RunStart launchSeeded() {
    RunStart start;
    start.seed = 4294967295u;
    start.store = kStore;
    return start;
}

RunStart withStreams(RunStart::From from, bool hidden) {
    RunStart start;
    start.from = from;
    start.hidden = hidden;
    start.generator = eng::Random::gameplayStateFor(7);
    start.cosmetic = eng::Random::gameplayStateFor(8);
    start.store = kStore;
    return start;
}

bool same(const RunStart& a, const RunStart& b) {
    return a.from == b.from && a.seed == b.seed && a.generator == b.generator && a.cosmetic == b.cosmetic &&
           a.hidden == b.hidden && a.store == b.store;
}

TEST(RunStart, EachFormReadsBackAsItWasWritten) {
    for (const RunStart& start :
         {launchSeeded(), withStreams(RunStart::From::Launch, false), withStreams(RunStart::From::Run, false),
          withStreams(RunStart::From::Run, true)}) {
        RunStart read;
        ASSERT_TRUE(RunStart::decode(start.encode(), read)) << start.encode().substr(0, 40);
        EXPECT_TRUE(same(read, start)) << start.encode().substr(0, 40);
    }
}

TEST(RunStart, TextTheRecorderNeverWritesIsNoStart) {
    const std::string streams = eng::Random::gameplayStateFor(7) + "\n" + eng::Random::gameplayStateFor(8);
    const std::vector<std::string> refused = {
        "",
        kStore,
        "launch seed 4294967296\n" + kStore,
        "launch seed -1\n" + kStore,
        "launch seed 12x\n" + kStore,
        "launch seed 12\n",
        "launch seed 12\n" + kStore + "\n",
        // No cosmetic stream: the store would be read as one, and no store is left.
        "launch state\n" + eng::Random::gameplayStateFor(7) + "\n" + kStore,
        "run hidden 2\n" + streams + "\n" + kStore,
        "run hidden 1\n" + streams,
        "run hidden 1\n\n\n" + kStore,
        "seed 12\n" + kStore,
    };
    for (const std::string& text : refused) {
        RunStart read = launchSeeded();
        EXPECT_FALSE(RunStart::decode(text, read)) << text.substr(0, 60);
        EXPECT_TRUE(same(read, launchSeeded())) << "a refused start leaves what it was given";
    }
}

}  // namespace
