// Broken invariants of the engine stop a build with asserts at the fault, instead of passing silently
// and failing later elsewhere (a freed node drawn by its parent, a walk of the tree that never ends).
// The Debug build of the sanitizer suite runs these; builds without asserts skip them.
#include <functional>
#include <memory>

#include "EngineFixture.h"
#include "engine/core/ActionManager.h"
#include "support/CaseName.h"

namespace {

struct BrokenCase {
    const char* name;
    std::function<void(eng::Scene*)> breakIt;
    const char* message;  // the assert's text
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class InvariantDeathTest : public EngineFixture, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(InvariantDeathTest, StopsAtTheFault) {
#ifdef NDEBUG
    GTEST_SKIP() << "asserts are compiled out of this build";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(GetParam().breakIt(scene), GetParam().message);
#endif
}

const BrokenCase kBroken[] = {
    {"a child released once too often",
     [](eng::Scene* scene) {
         auto* child = eng::create<eng::Node>();
         scene->addChild(child);
         eng::ReleasePool::drain();
         child->release();
         eng::ReleasePool::drain();
     },
     "freed while its parent still holds it"},
    {"a release after the last one",
     [](eng::Scene*) {
         auto* node = eng::create<eng::Node>();
         node->retain();
         node->release();
         node->release();
         node->release();
     },
     "released more often than retained"},
    {"a node added under its own child",
     [](eng::Scene* scene) {
         auto* parent = eng::create<eng::Node>();
         auto* child = eng::create<eng::Node>();
         scene->addChild(parent);
         parent->addChild(child);
         child->addChild(parent);
     },
     "isAncestorOf"},
    {"a frame run from inside a frame",
     [](eng::Scene* scene) {
         scene->scheduleOnce("again", 0, [] { eng::Director::get().mainLoop(1.0f / 60); });
         eng::Director::get().mainLoop(1.0f / 60);
     },
     "a frame inside a frame"},
    {"an action stepped from inside a step",
     [](eng::Scene* scene) {
         scene->runAction(eng::act::call([] { eng::Director::get().actions().update(0); }));
         eng::Director::get().mainLoop(1.0f / 60);
     },
     "a step inside a step"},
};

INSTANTIATE_TEST_SUITE_P(Engine, InvariantDeathTest, ::testing::ValuesIn(kBroken), CaseName());

}  // namespace
