// Power cuts at every instant of a run: a launch on a damaged store (the repair), the game service's
// file made before the run and replaced after it, and waves with purchases and merges between. Every file
// call in the data folder is recorded (the store and its repair through SQLite's file layer, the game's own
// writes through eng::FileCalls) in a child process that plays the run in-process; the parent rebuilds every
// disk the model of PowerCutModel allows at each point between two calls, and launches the game on each. What
// must hold on every disk: the store opens and reads as the last commit the game reported saved, or as the
// one in flight (never an older one: a lost save), the game service's file is whole, and a launch plays on
// it.
//
// The same run on the store's durability of earlier builds (SQLite's FULL, no folder sync after the
// journal's delete) is the control: there the model finds saves lost, so the test can tell.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "PowerCutModel.h"
#include "RecordingVfs.h"
#include "StoreState.h"
#include "bridge/GSCommunicator.h"
#include "bridge/native/NativeGameService.h"
#include "engine/Engine.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/platform/headless/HeadlessScript.h"
#include "scenes/AppDelegate.h"
#include "store/StoreJournal.h"
#include "store/UserData.h"
#include "support/PlayScript.h"
#include "support/Subprocess.h"

namespace {

namespace fs = std::filesystem;
using Call = eng::FileCalls::Call;
using Kind = eng::FileCalls::Kind;

constexpr uint32_t kSeed = 31;
constexpr int kCycles = 6;
// Names of the two kinds of report in a recording: a commit the store reported (its state line), and
// a whole-file write of the game service's file that finished.
constexpr const char* kCommitMark = "@commit";
constexpr const char* kStore = "UserData.sqlite";
// The damage: garbage over the saved-run table's index (page 5), which the repair salvages whole.
constexpr std::streamoff kIndexPage = 4 * 4096;
constexpr int kLaunchWorkers = 8;
// A run in progress at wave 3 with coins to spend and three pairs of twins side by side, which the
// script's drags merge.
constexpr const char* kSavedRun =
    "update JINGUENMAN set DATA = 0 where ID = 3;"
    "update GRDTBLE set STAGE = 3, COIN = 400, SPAWNCNT = 6,"
    " DICE0EXIST = 1, DICE0COLORTYPE = 0, DICE0LEVEL = 1, DICE1EXIST = 1, DICE1COLORTYPE = 0, DICE1LEVEL = 1,"
    " DICE7EXIST = 1, DICE7COLORTYPE = 2, DICE7LEVEL = 2, DICE12EXIST = 1, DICE12COLORTYPE = 2, DICE12LEVEL "
    "= 2,"
    " DICE20EXIST = 1, DICE20COLORTYPE = 3, DICE20LEVEL = 1, DICE21EXIST = 1, DICE21COLORTYPE = 3, "
    "DICE21LEVEL = 1"
    " where ID = 0;";
// The scores the game service's file is given, before the run and after it: a new file, then a
// replaced one. A resumed run opens on the battle, so these are the rank button's own call, made
// directly.
constexpr int kScoreBefore = 12;
constexpr int kScoreAfter = 40;

// --- the recording, written by the child and read by the parent ---

void putString(std::ostream& out, const std::string& s) {
    const uint64_t n = s.size();
    out.write(reinterpret_cast<const char*>(&n), sizeof n);
    out.write(s.data(), static_cast<std::streamsize>(n));
}

bool getString(std::istream& in, std::string& s) {
    uint64_t n = 0;
    if (!in.read(reinterpret_cast<char*>(&n), sizeof n)) return false;
    s.resize(n);
    return static_cast<bool>(in.read(s.data(), static_cast<std::streamsize>(n)));
}

void putCall(std::ostream& out, const Call& c) {
    const auto kind = static_cast<int32_t>(c.kind);
    out.write(reinterpret_cast<const char*>(&kind), sizeof kind);
    out.write(reinterpret_cast<const char*>(&c.offset), sizeof c.offset);
    putString(out, c.path);
    putString(out, c.to);
    putString(out, c.bytes);
}

std::vector<Call> readCalls(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<Call> calls;
    int32_t kind = 0;
    int64_t offset = 0;
    while (in.read(reinterpret_cast<char*>(&kind), sizeof kind) &&
           in.read(reinterpret_cast<char*>(&offset), sizeof offset)) {
        Call c(static_cast<Kind>(kind), "", "", offset);
        if (!getString(in, c.path) || !getString(in, c.to) || !getString(in, c.bytes)) break;
        calls.push_back(std::move(c));
    }
    return calls;
}

// The name in `folder` that `path` stands for; empty for a path elsewhere.
std::string nameIn(const fs::path& folder, const std::string& path) {
    const fs::path p = fs::path(path).lexically_normal();
    return p.parent_path() == folder ? p.filename().string() : "";
}

std::string lastLine(const std::string& text) {
    const size_t end = text.find_last_not_of('\n');
    const size_t start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1,
                       end - (start == std::string::npos ? 0 : start + 1) + 1);
}

// In the child: the run played in this process, every call in `data` kept in order.
[[noreturn]] void recordRun(const std::string& data, const std::string& script, double seconds,
                            UserData::Durability durability, const std::string& journal,
                            const std::string& logPath) {
    ::setenv(StoreJournal::kVariable, journal.c_str(), 1);
    eng::Files::setAssetDir(TALVEX_ASSET_DIR);
    eng::Files::setWritableDir(data);
    eng::Random::seed(kSeed);
    const fs::path folder = fs::canonical(data);
    std::ofstream log(logPath, std::ios::binary);
    RecordingVfs vfs;
    eng::FileCalls::setObserver([&](const Call& c) {
        if (c.kind == Kind::Replaced && c.path == journal) {
            putCall(log, Call(Kind::Replaced, kCommitMark, "", 0, lastLine(c.bytes)));
            return;
        }
        Call named = c;
        named.path = c.kind == Kind::SyncFolder ? (fs::path(c.path).lexically_normal() == folder ? "." : "")
                                                : nameIn(folder, c.path);
        if (c.kind == Kind::Rename) named.to = nameIn(folder, c.to);
        if (named.path.empty() || (c.kind == Kind::Rename && named.to.empty())) return;
        putCall(log, named);
    });
    UserData::getInstance()->setDurability(durability);
    eng::HeadlessScript events;
    if (!events.load(script)) _exit(2);
    eng::HeadlessOptions run;
    run.seconds = seconds;
    run.script = events.events();
    run.drawOnDemand = true;
    eng::Platform::install(std::make_unique<eng::HeadlessPlatform>(std::move(run)));
    GSCommunicator::submitScore(kScoreBefore, 0);
    AppDelegate app;
    const int status = eng::Platform::get().run(app);
    GSCommunicator::submitScore(kScoreAfter, 0);
    log.close();
    _exit(status == 0 && app.failure().empty() ? 0 : 3);
}

PowerCutModel::Disk readFolder(const std::string& dir) {
    PowerCutModel::Disk disk;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        disk[entry.path().filename().string()] = {std::istreambuf_iterator<char>(in),
                                                  std::istreambuf_iterator<char>()};
    }
    return disk;
}

void writeFolder(const std::string& dir, const PowerCutModel::Disk& disk) {
    fs::create_directories(dir);
    for (const auto& [name, content] : disk) {
        std::ofstream out(dir + "/" + name, std::ios::binary);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
    }
}

// What the cuts of one recording came to.
struct Tally {
    int cutPoints = 0;
    int states = 0;
    int distinctDisks = 0;
    int lostSaves = 0;    // the store read as a commit older than the last one reported
    int wrongStates = 0;  // read as no state the run ever reported
    int failedOpens = 0;  // the store could not be read, or a launch on the disk failed
    int brokenServiceFiles = 0;
    std::vector<std::string> examples;
};

class PowerCutTest : public testing::Test {
protected:
    void SetUp() override {
        data = dir.file("data");
        // A store with a best wave, so the menu sends it to the game service; then damaged.
        const RunResult first = runTalvex({"--headless", "--data", data, "--seconds", "0.1"}, dir.path());
        ASSERT_EQ(first.status, 0) << first.err;
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((data + "/" + kStore).c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, kSavedRun, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
        fs::remove(data + "/.lock");
        std::fstream f(data + "/" + kStore, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(kIndexPage + 8);
        const std::string junk(500, '\x5a');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }

    // Records the run on a copy of the damaged folder, with the store at `durability`.
    std::vector<Call> record(UserData::Durability durability, const std::string& name,
                             PowerCutModel::Disk& initial) {
        const std::string copy = dir.file(name);
        fs::copy(data, copy, fs::copy_options::recursive);
        initial = readFolder(copy);
        double end = 0;
        dir.write(name + ".txt", PlayScript::text(end, kCycles));
        const std::string log = dir.file(name + ".log");
        const pid_t pid = ::fork();
        if (pid == 0)
            recordRun(copy, dir.file(name + ".txt"), end + 1.0, durability, dir.file(name + ".journal"), log);
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "the recorded run ended badly: " << status;
        return readCalls(log);
    }

    // Every disk of every cut, checked; `launch`: a launch on each distinct disk as well.
    Tally cut(const std::vector<Call>& calls, const PowerCutModel::Disk& initial, bool launch) {
        const std::string initialLine = readStore(initial, "initial");
        std::vector<std::pair<size_t, std::string>> commits, services;
        for (size_t i = 0; i < calls.size(); ++i) {
            if (calls[i].kind != Kind::Replaced) continue;
            (calls[i].path == kCommitMark ? commits : services).emplace_back(i, calls[i].bytes);
        }
        std::map<PowerCutModel::Disk, std::string> lines;  // each distinct disk's store, as read
        Tally t;
        PowerCutModel model(initial);
        for (size_t k = 0; k <= calls.size(); ++k) {
            if (k == 0 || calls[k - 1].kind != Kind::Replaced) {
                ++t.cutPoints;
                for (const PowerCutModel::Disk& disk : model.cutStates()) {
                    ++t.states;
                    auto [it, added] = lines.try_emplace(disk, "");
                    if (added) it->second = readStore(disk, std::to_string(lines.size()));
                    judge(t, k, it->second, disk, commits, services, initialLine, initial);
                }
            }
            if (k < calls.size() && calls[k].kind != Kind::Replaced) model.apply(calls[k]);
        }
        t.distinctDisks = static_cast<int>(lines.size());
        if (launch) launchAll(lines, t);
        return t;
    }

    // The store of a disk as the next launch finds it (SQLite rolls back a journal left hot).
    std::string readStore(const PowerCutModel::Disk& disk, const std::string& name) const {
        const std::string folder = dir.file("read-" + name);
        writeFolder(folder, disk);
        std::string line = StoreState::read(folder + "/" + kStore);
        fs::remove_all(folder);
        return line;
    }

    static void judge(Tally& t, size_t k, const std::string& line, const PowerCutModel::Disk& disk,
                      const std::vector<std::pair<size_t, std::string>>& commits,
                      const std::vector<std::pair<size_t, std::string>>& services,
                      const std::string& initialLine, const PowerCutModel::Disk& initial) {
        // Reported before the cut: every report at a call index below k.
        auto allowedOf = [k](const std::vector<std::pair<size_t, std::string>>& reports,
                             const std::string& before) {
            std::vector<std::string> allowed;
            size_t i = 0;
            while (i < reports.size() && reports[i].first < k) ++i;
            allowed.push_back(i > 0 ? reports[i - 1].second : before);
            if (i < reports.size()) allowed.push_back(reports[i].second);
            return std::make_pair(allowed, i);
        };
        const auto [allowed, reported] = allowedOf(commits, initialLine);
        const bool fine = std::find(allowed.begin(), allowed.end(), line) != allowed.end();
        if (line == "unreadable") {
            ++t.failedOpens;
        } else if (!fine) {
            bool older = false;
            for (size_t i = 0; i + 1 < reported; ++i) older |= commits[i].second == line;
            ++(older ? t.lostSaves : t.wrongStates);
            if (t.examples.size() < 3)
                t.examples.push_back("cut " + std::to_string(k) + ": " + line.substr(0, 200) +
                                     "\n  expected " + allowed.front().substr(0, 200));
        }
        const auto service = disk.find(NativeGameService::kFileName);
        const auto before = initial.find(NativeGameService::kFileName);
        const auto [services_allowed, unused] =
            allowedOf(services, before == initial.end() ? std::string("(none)") : before->second);
        (void)unused;
        const std::string held = service == disk.end() ? "(none)" : service->second;
        if (std::find(services_allowed.begin(), services_allowed.end(), held) == services_allowed.end())
            ++t.brokenServiceFiles;
    }

    // A launch of the game on each distinct disk: it must open its store and play.
    void launchAll(const std::map<PowerCutModel::Disk, std::string>& lines, Tally& t) const {
        std::vector<const PowerCutModel::Disk*> disks;
        for (const auto& entry : lines) disks.push_back(&entry.first);
        std::atomic<size_t> next{0};
        std::mutex mutex;
        std::vector<std::thread> workers;
        for (int w = 0; w < kLaunchWorkers; ++w) {
            workers.emplace_back([&, w] {
                for (size_t i = next++; i < disks.size(); i = next++) {
                    const std::string folder = dir.file("launch-" + std::to_string(w));
                    writeFolder(folder, *disks[i]);
                    const RunResult r = runTalvex(
                        {"--headless", "--data", folder, "--seed", "1", "--seconds", "0.2"}, dir.path());
                    fs::remove_all(folder);
                    if (r.status == 0) continue;
                    std::lock_guard<std::mutex> lock(mutex);
                    ++t.failedOpens;
                    if (t.examples.size() < 3)
                        t.examples.push_back("a launch failed: " + r.err.substr(0, 300));
                }
            });
        }
        for (std::thread& worker : workers) worker.join();
    }

    // Whether the recorded run did what the test claims: a repair, the service's file, waves cleared,
    // dice bought and merged.
    static void expectScenario(const std::vector<Call>& calls) {
        bool repaired = false, serviceWritten = false;
        int64_t stage = 0, merges = 0, commits = 0;
        int previousDice = 0;
        for (const Call& c : calls) {
            repaired |= c.kind == Kind::Rename && c.to == kStore;
            serviceWritten |= c.kind == Kind::Replaced && c.path == NativeGameService::kFileName;
            if (c.kind != Kind::Replaced || c.path != kCommitMark) continue;
            ++commits;
            const StoreState s(c.bytes);
            if (!s.hasRecord) continue;
            stage = std::max(stage, s.column("STAGE"));
            int dice = 0;
            for (int i = 0; i < 25; ++i) dice += s.column("DICE" + std::to_string(i) + "EXIST") != 0;
            merges += dice == previousDice - 1;
            std::cout << "commit: wave " << s.column("STAGE") << " dice " << dice << " coin "
                      << s.column("COIN") << "\n";
            previousDice = dice;
        }
        std::cout << commits << " commits, up to wave " << stage << ", " << merges << " merges\n";
        EXPECT_TRUE(repaired) << "the damaged store was repaired";
        EXPECT_TRUE(serviceWritten) << "the game service's file was written";
        EXPECT_GE(stage, kCycles - 1) << "waves were cleared";
        EXPECT_GT(merges, 0) << "dice were merged";
    }

    static std::string summary(const Tally& t) {
        std::string s = std::to_string(t.cutPoints) + " cut points, " + std::to_string(t.states) +
                        " cut states, " + std::to_string(t.distinctDisks) +
                        " distinct disks: " + std::to_string(t.lostSaves) + " lost saves, " +
                        std::to_string(t.wrongStates) + " unknown states, " + std::to_string(t.failedOpens) +
                        " failed opens, " + std::to_string(t.brokenServiceFiles) + " broken service files";
        for (const std::string& e : t.examples) s += "\n" + e;
        return s;
    }

    TempDir dir;
    std::string data;
};

TEST_F(PowerCutTest, NoCutLosesASaveTheGameReported) {
    PowerCutModel::Disk initial;
    const std::vector<Call> calls = record(UserData::Durability::Extra, "extra", initial);
    ASSERT_FALSE(calls.empty());
    expectScenario(calls);
    const Tally t = cut(calls, initial, true);
    std::cout << "synchronous=EXTRA: " << summary(t) << "\n";
    EXPECT_GE(t.states, 300);
    EXPECT_EQ(t.lostSaves, 0) << summary(t);
    EXPECT_EQ(t.wrongStates, 0) << summary(t);
    EXPECT_EQ(t.failedOpens, 0) << summary(t);
    EXPECT_EQ(t.brokenServiceFiles, 0) << summary(t);
}

// The control: the same run and model on the durability of earlier builds loses saves.
TEST_F(PowerCutTest, TheDurabilityOfEarlierBuildsLosesSaves) {
    PowerCutModel::Disk initial;
    const std::vector<Call> calls = record(UserData::Durability::Full, "full", initial);
    ASSERT_FALSE(calls.empty());
    const Tally t = cut(calls, initial, false);
    std::cout << "synchronous=FULL: " << summary(t) << "\n";
    EXPECT_GT(t.lostSaves, 0) << summary(t);
    EXPECT_EQ(t.failedOpens, 0) << "rolled back, never broken: " << summary(t);
}

}  // namespace
