/*
 * Brings one service up in the order its parts depend on each other: key library, data folder,
 * store, workers, then the API with its listener thread. The API and the workers are built on
 * references to the store and to config_, so those must outlive them. A step that fails fills
 * `why` and ends the start.
 */
#include "ScoresService.h"

#include <filesystem>
#include <utility>

#include "ClockWeek.h"
#include "PgStore.h"
#include "PlayerKeys.h"
#include "ScoresApi.h"
#include "SqliteStore.h"
#include "VerifyWorkers.h"

namespace {

constexpr const char* kDatabase = "scores.sqlite";

}  // namespace

ScoresService::ScoresService(ScoresConfig config) : config_(std::move(config)) {
    // A caller's own clock is kept; only an empty one is replaced.
    if (!config_.now) config_.now = ClockWeek::systemNow;
}

ScoresService::~ScoresService() { stop(); }

std::unique_ptr<ScoreStore> ScoresService::openStore(const ScoresConfig& config, bool serves,
                                                     std::string& why) {
    if (!config.postgres.empty()) {
        auto pg = std::make_unique<PgStore>();
        if (!pg->open(config.postgres, why)) return nullptr;
        return pg;
    }
    auto sqlite = std::make_unique<SqliteStore>();
    if (!sqlite->open((std::filesystem::path(config.dataDir) / kDatabase).string(), why)) return nullptr;
    // Whatever a worker held when the last process ended is verified again.
    if (serves) sqlite->requeueClaimed();
    return sqlite;
}

bool ScoresService::start(std::string& why) {
    if (!PlayerKeys::init()) {
        why = "libsodium cannot start";
        return false;
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    // A folder that already exists is no error here, so a restart passes. The call also makes
    // dataDir itself, which SQLite would not create for its file.
    fs::create_directories(fs::path(config_.dataDir) / VerifyWorkers::kWorkFolder, ec);
    if (ec) {
        why = "cannot make the data folder " + config_.dataDir + ": " + ec.message();
        return false;
    }
    store_ = openStore(config_, true, why);
    if (!store_) return false;
    workers_ = std::make_unique<VerifyWorkers>(*store_, config_);
    if (config_.serveApi) {
        api_ = std::make_unique<ScoresApi>(*store_, *workers_, config_);
        // Bound before the thread exists, so that a taken port fails start() and port() is already
        // right when it returns.
        port_ = api_->bind();
        if (port_ < 0) {
            why = "cannot listen on " + config_.host + ":" + std::to_string(config_.port);
            return false;
        }
        listener_ = std::thread([this] { api_->listen(); });
    }
    workers_->start();
    return true;
}

void ScoresService::stop() {
    // The listener goes first, while the workers its requests use still run. Once joined it is no
    // longer joinable, so a second call skips this.
    if (listener_.joinable()) {
        api_->stop();
        listener_.join();
    }
    if (workers_) workers_->stop();
}
