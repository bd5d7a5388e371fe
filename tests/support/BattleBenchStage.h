// What the battle benchmarks set up alike: the headless engine with the built assets and the design
// view, a store made afresh in a scratch writable folder and marked as a run in progress, and the
// shape of the heaviest battle they time (every colour at upgrade level 20, six-pip dice, 60 enemies,
// the fast button at 12 times speed). The random generator is seeded before the store is made, so
// the whole set-up follows from the seed. Going out of scope resets the director and removes the folder.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/Engine.h"
#include "model/TransUtils.h"
#include "store/UserData.h"

class BattleBenchStage {
public:
    static constexpr float kFrame = 1.0f / 60.0f;
    static constexpr float kFastSpeed = 12.0f;
    static constexpr int64_t kLevel = 20;
    static constexpr int kEnemies = 60;
    static constexpr int kPips = 6;

    explicit BattleBenchStage(uint32_t seed) : dataDir(makeDataDir()) {
        eng::Director::get().reset();
        eng::Files::setAssetDir(TALVEX_ASSET_DIR);
        eng::Files::setWritableDir(dataDir);
        auto view = eng::Platform::get().createView("Talvex");
        view->setDesignResolution(TransUtils::kDesignWidth, TransUtils::kDesignHeight,
                                  eng::ResolutionPolicy::ShowAll);
        eng::Director::get().setView(view);
        eng::Random::seed(seed);
        UserData* store = UserData::getInstance();
        store->generateSystemData();
        store->generateGameRecordDataTable();
        store->setSystemDataTable(UserData::kNewGame, 0);
    }

    ~BattleBenchStage() {
        eng::Director::get().reset();
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
    }

    BattleBenchStage(const BattleBenchStage&) = delete;
    BattleBenchStage& operator=(const BattleBenchStage&) = delete;

private:
    static std::string makeDataDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "talvex-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        return pattern + "/";
    }

    std::string dataDir;
};
