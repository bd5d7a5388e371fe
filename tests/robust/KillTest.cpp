// The game killed with SIGKILL at random instants of a scripted run, the way a phone ends an app that
// has left the screen. After every kill the store file must hold exactly one moment of the run: the
// state after the last write the journal saw committed, or after the write that was in flight, and
// never a mix of two writes. A new launch on the file must then resume exactly that saved run (or show
// the menu when no run was in progress) and change nothing in it.
//
// A reference run of the same script and seed, left to finish, gives every state the run passes
// through; the driver is deterministic, so each killed run's journal must be a prefix of it.
// Half of the kills fall at a random wall-clock instant, half just after a chosen write, where the
// next write is often under way. A handful of kills by default; TALVEX_LONG=1 makes it 200. The plan
// comes from a seed printed with every result; TALVEX_KILL_SEED=<seed> replays it.
//
// Every launch keeps its run's log in the store: whatever instant a kill hits, the log the file holds
// must verify, replayed from its start, to the very store beside it. The launch after each kill plays
// on and is killed as well, so the logs checked then span launches (a resumed run's sessions) or begin
// in the middle of one (a run begun after another ended).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "KilledRun.h"
#include "StoreState.h"
#include "engine/runlog/RunLogReader.h"
#include "store/RunLogTable.h"
#include "store/UserData.h"
#include "support/JsonReader.h"
#include "support/PlayScript.h"
#include "support/Subprocess.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kSeed = "31";
constexpr const char* kEmptyState = "S - | R -";

bool longMode() {
    const char* v = std::getenv("TALVEX_LONG");
    return v != nullptr && std::string(v) == "1";
}

std::string fileOf(const std::string& dataDir) { return dataDir + "/UserData.sqlite"; }

unsigned killSeed() {
    const char* v = std::getenv("TALVEX_KILL_SEED");
    if (v != nullptr && *v != '\0') return static_cast<unsigned>(std::stoul(v));
    return std::random_device{}();
}

// Each kill draws from its own stream, so its plan depends on the seed and its number only, not on
// which worker thread happened to take it.
std::mt19937 killRandom(unsigned seed, int kill) {
    std::seed_seq seq{seed, static_cast<unsigned>(kill)};
    return std::mt19937(seq);
}

// One kill and what was found after it; `problem` is empty when all was well.
struct KillResult {
    KillPlan plan;
    KillOutcome outcome;
    size_t journalled = 0;
    bool atInFlight = false;
    // Sessions of the log the store held after the next launch's kill.
    size_t sessionsAfterNext = 0;
    std::string problem;
};

class KillTest : public testing::Test {
protected:
    void SetUp() override {
        double end = 0;
        dir.write("play.txt", PlayScript::text(end));
        seconds = std::to_string(end + 1.0);
        dir.write("more.txt", PlayScript::text(end, kMoreCycles));
        moreSeconds = std::to_string(end + 1.0);
    }

    std::vector<std::string> args(const std::string& data, const std::string& dump) const {
        std::vector<std::string> a = {
            "--headless",         "--data",    data,    "--seed",   kSeed,        "--script",
            dir.file("play.txt"), "--seconds", seconds, "--record", data + ".log"};
        if (!dump.empty()) a.insert(a.end(), {"--dump", dump});
        return a;
    }

    // Whether the reference run did everything the scenario claims.
    static void expectScenario(const std::vector<std::string>& states, const Json& dump) {
        bool saved = false, offered = false, upgraded = false, overAfterSave = false, newRunBought = false;
        for (const std::string& line : states) {
            const StoreState s(line);
            if (s.setting(3) == 0) saved = true;
            if (s.setting(7) == 1) offered = true;
            if (!s.hasRecord) continue;
            for (int c = 0; c < 6; ++c) upgraded |= s.column("UPGRADE" + std::to_string(c)) >= 2;
            int dice = 0;
            for (int i = 0; i < 25; ++i) dice += s.column("DICE" + std::to_string(i) + "EXIST") != 0;
            if (saved && s.setting(3) == 1 && dice == 0) overAfterSave = true;
            if (overAfterSave && dice > 0) newRunBought = true;
        }
        EXPECT_TRUE(saved) << "a cleared wave stored the run";
        EXPECT_TRUE(offered) << "a lost wave offered the extra chance";
        EXPECT_TRUE(upgraded) << "upgrades were bought";
        EXPECT_TRUE(overAfterSave) << "the run ended and its board was cleared";
        EXPECT_TRUE(newRunBought) << "a new run stored dice after the game over";
        const auto& sounds = dump["sounds"].items;
        EXPECT_TRUE(std::any_of(sounds.begin(), sounds.end(), [](const Json& x) {
            return x["path"].string == "sound/mix.mp3";
        })) << "dice were merged";
    }

    // Every step of the reference run is one whole player action: a purchase takes its price and gives
    // what it bought in the same write, a merge swaps two dice for one, a cleared wave saves all. A
    // step that holds half an action would be a moment that never was, and a kill could land on it.
    static void expectWholeActions(const std::vector<std::string>& states) {
        for (size_t k = 1; k < states.size(); ++k) {
            const StoreState a(states[k - 1]), b(states[k]);
            if (!a.hasRecord || !b.hasRecord || a.column("STAGE") != b.column("STAGE")) continue;
            const int64_t spent = a.column("COIN") - b.column("COIN");
            int added = 0, removed = 0, changed = 0;
            for (int i = 0; i < 25; ++i) {
                const std::string cell = "DICE" + std::to_string(i);
                const bool was = a.column(cell + "EXIST") != 0, is = b.column(cell + "EXIST") != 0;
                added += !was && is;
                removed += was && !is;
                changed += was && is &&
                           (a.column(cell + "COLORTYPE") != b.column(cell + "COLORTYPE") ||
                            a.column(cell + "LEVEL") != b.column(cell + "LEVEL"));
            }
            int upgrades = 0;
            int64_t price = 0;
            for (int c = 0; c < 6; ++c) {
                const std::string col = "UPGRADE" + std::to_string(c);
                const int64_t from = a.column(col), to = b.column(col);
                if (from == to) continue;
                ++upgrades;
                price = to == from + 1 ? 50 * from * (from + 1) : -1;
            }
            const int64_t spawns = b.column("SPAWNCNT") - a.column("SPAWNCNT");
            const std::string step =
                "step " + std::to_string(k) + ":\n  " + states[k - 1] + "\n  " + states[k];
            if (spawns != 0) {
                EXPECT_TRUE(spawns == 1 && spent == 10 * a.column("SPAWNCNT") && added == 1 && removed == 0 &&
                            upgrades == 0)
                    << "a bought die, its price and the spawn counter apart; " << step;
            } else if (upgrades != 0) {
                EXPECT_TRUE(upgrades == 1 && price > 0 && spent == price && added + removed + changed == 0)
                    << "an upgrade and its price apart; " << step;
            } else {
                // Taking the extra chance stores the run whole again, with the coins its lost wave
                // earned: the only write in which coins rise with no die or upgrade bought.
                const bool extraChance = a.setting(3) == 1 && b.setting(3) == 0 && b.setting(7) == 1;
                if (extraChance) {
                    EXPECT_LE(spent, 0) << "the extra chance took coins; " << step;
                } else {
                    EXPECT_EQ(spent, 0) << "coins changed alone; " << step;
                }
                const bool merge = removed == 1 && added + changed == 1;
                const bool merged = removed == 2 && added == 1 && changed == 0;
                const bool cleared =
                    b.setting(3) == 1 && added == 0 && changed == 0 &&
                    std::all_of(b.record.begin(), b.record.end(), [](const auto& col) {
                        return col.first.find("EXIST") == std::string::npos || col.second == 0;
                    });
                // A new run's board places its first die (two with the hidden start) free of charge.
                const bool started =
                    b.setting(3) == 1 && (added == 1 || added == 2) && removed + changed == 0;
                EXPECT_TRUE(added + removed + changed == 0 || merge || merged || cleared || started)
                    << "dice changed by no whole action; " << step;
            }
        }
    }

    // The launch after a kill: it must resume the stored run, or show the menu, and write nothing.
    std::string checkRelaunch(const std::string& data, const std::string& state,
                              const std::string& work) const {
        const std::string dumpFile = work + "/relaunch.json";
        RunResult r = runTalvex(
            {"--headless", "--data", data, "--seed", "1", "--seconds", "3", "--dump", dumpFile}, work, 120);
        if (r.timedOut || r.status != 0) return "the relaunch failed: " + r.err.substr(0, 400);
        Json dump;
        std::string error;
        std::ifstream in(dumpFile);
        std::stringstream text;
        text << in.rdbuf();
        if (!JsonReader::parse(text.str(), dump, error)) return "the relaunch's dump: " + error;

        const StoreState s(state);
        const bool inProgress = s.setting(3) == 0 && s.hasRecord;
        const std::string scene = dump["scene"].string;
        if (scene != (inProgress ? "GameScene" : "MenuScene")) return "the relaunch opened " + scene;
        std::ostringstream why;
        if (inProgress) {
            const Json& g = dump["game"];
            auto num = [](const Json& j) { return static_cast<int64_t>(j.number); };
            if (num(g["stageNum"]) != std::max<int64_t>(1, s.column("STAGE"))) why << " wave";
            if (num(g["coin"]) != s.column("COIN")) why << " coins";
            if (num(g["diceSpawnCnt"]) != std::max<int64_t>(1, s.column("SPAWNCNT"))) why << " spawn counter";
            for (int c = 0; c < 6; ++c) {
                if (num(g["upgradeLevel"][c]) !=
                    std::max<int64_t>(1, s.column("UPGRADE" + std::to_string(c)))) {
                    why << " upgrade " << c;
                }
            }
            std::vector<std::string> stored, shown;
            for (int i = 0; i < 25; ++i) {
                const std::string cell = "DICE" + std::to_string(i);
                if (s.column(cell + "EXIST") == 0) continue;
                stored.push_back(std::to_string(i) + ":" + std::to_string(s.column(cell + "COLORTYPE")) +
                                 "/" + std::to_string(s.column(cell + "LEVEL")));
            }
            for (const Json& d : dump["board"].items) {
                shown.push_back(std::to_string(num(d["cell"])) + ":" + std::to_string(num(d["color"])) + "/" +
                                std::to_string(num(d["pips"])));
            }
            std::sort(stored.begin(), stored.end());
            std::sort(shown.begin(), shown.end());
            if (stored != shown) why << " board";
        }
        if (!why.str().empty()) return "the resumed run differs from the file in:" + why.str();
        const bool prepared = s.setting(11).has_value() && s.hasRecord;
        if (prepared && StoreState::read(fileOf(data)) != state) return "the relaunch changed the file";
        return "";
    }

    KillResult killOnce(const KillPlan& plan, const std::vector<std::string>& reference,
                        const std::string& work, double secondKill) const {
        KillResult result;
        result.plan = plan;
        const std::string data = work + "/data", journal = work + "/journal";
        const KillOutcome outcome = KilledRun::run(args(data, ""), journal, plan);
        result.outcome = outcome;
        if (outcome.startFailed || (!outcome.killed && outcome.exitStatus != 0)) {
            result.problem =
                "the run failed before its kill (exit status " + std::to_string(outcome.exitStatus) + ")";
            return result;
        }
        if (!outcome.killed) {
            result.problem = "not killed";
            return result;
        }
        const std::vector<std::string> seen = KilledRun::journalEntries(journal);
        result.journalled = seen.size();
        for (size_t i = 0; i < seen.size(); ++i) {
            if (i >= reference.size() || seen[i] != reference[i]) {
                result.problem = "journal entry " + std::to_string(i) + " differs from the reference run";
                return result;
            }
        }
        // Read a copy, so the relaunch below finds the file exactly as the kill left it.
        const std::string copy = work + "/copy";
        std::error_code ec;
        fs::create_directories(copy, ec);
        if (fs::exists(data, ec)) fs::copy(data, copy, fs::copy_options::recursive, ec);
        const std::string state = StoreState::read(fileOf(copy));
        const std::string& before = seen.empty() ? std::string(kEmptyState) : reference[seen.size() - 1];
        const bool hasNext = seen.size() < reference.size();
        result.atInFlight = hasNext && state == reference[seen.size()] && state != before;
        if (state != before && !result.atInFlight) {
            result.problem = "after " + std::to_string(seen.size()) +
                             " journalled writes the file holds\n  " + state + "\nexpected\n  " + before +
                             (hasNext ? "\nor\n  " + reference[seen.size()] : "");
            return result;
        }
        result.problem = checkLog(copy, work);
        if (result.problem.empty()) result.problem = checkRelaunch(data, state, work);
        if (result.problem.empty())
            result.problem = killNextLaunch(data, work, secondKill, result.sessionsAfterNext);
        return result;
    }

    // The launch after that plays on where the store stands (the run resumed, or one begun from the
    // menu) and is killed too, at a random instant: the log the store then holds, one session longer
    // or a new run's, must verify to the store beside it, and a finished run's log must verify.
    std::string killNextLaunch(const std::string& data, const std::string& work, double afterSeconds,
                               size_t& sessions) const {
        const KillOutcome next = KilledRun::run({"--headless", "--data", data, "--seed", "2", "--script",
                                                 dir.file("more.txt"), "--seconds", moreSeconds},
                                                work + "/journal2", {afterSeconds, 0, 0});
        if (next.startFailed || (!next.killed && next.exitStatus != 0))
            return "the next launch failed (exit status " + std::to_string(next.exitStatus) + ")";
        const std::string copy = work + "/copy2";
        std::error_code ec;
        fs::create_directories(copy, ec);
        fs::copy(data, copy, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
        {
            sqlite3* db = nullptr;
            sqlite3_open_v2(fileOf(copy).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
            eng::RunLog log;
            std::string why;
            if (eng::RunLogReader::read(RunLogTable::read(db, RunLogTable::kCurrent), log, why))
                sessions = log.sessions.size();
            sqlite3_close(db);
        }
        std::string problem = checkLog(copy, work);
        if (problem.empty()) problem = checkLog(copy, work, RunLogTable::kLastFinished);
        return problem.empty() ? "" : "after the next launch's kill: " + problem;
    }

    // The log the killed run's store holds, replayed, must leave exactly the store beside it. A kill
    // before the run's first save leaves no log.
    static std::string checkLog(const std::string& data, const std::string& work,
                                RunLogTable::Slot slot = RunLogTable::kCurrent) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(fileOf(data).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        const std::string log = RunLogTable::read(db, slot);
        char digest[20];
        std::snprintf(digest, sizeof digest, "%016" PRIx64, UserData::storeDigest(db));
        sqlite3_close(db);
        if (log.empty()) return "";
        {
            std::ofstream out(work + "/kept.log", std::ios::binary);
            out << log;
        }
        const RunResult r = runTalvex({"--verify", work + "/kept.log"}, work, 300);
        if (r.timedOut || r.status != 0)
            return "the store's log does not verify: " +
                   r.err.substr(r.err.size() > 400 ? r.err.size() - 400 : 0);
        // A finished run's log ends where that run did; the store has gone on since.
        if (slot == RunLogTable::kCurrent &&
            r.out.find(std::string("store ") + digest + "\n") == std::string::npos)
            return "the store's log verifies to another store: " + r.out + " (the file: " + digest + ")";
        return "";
    }

    TempDir dir;
    std::string seconds;
    // The launch after a kill plays the scripted player's first presses again, from wherever the
    // store stands.
    static constexpr int kMoreCycles = 15;
    std::string moreSeconds;
};

TEST_F(KillTest, EveryKillLeavesTheFileAtOneMomentOfTheRun) {
    const auto started = std::chrono::steady_clock::now();
    const std::string refData = dir.file("reference"), refJournal = dir.file("reference.journal");
    const KillOutcome ref =
        KilledRun::run(args(refData, dir.file("reference.json")), refJournal, {1e9, 0, 0}, 600);
    ASSERT_FALSE(ref.killed) << "the reference run did not end by itself";
    const std::vector<std::string> reference = KilledRun::journalEntries(refJournal);
    ASSERT_GT(reference.size(), 20u);
    EXPECT_EQ(StoreState::read(fileOf(refData)), reference.back()) << "the journal's last entry is the file";
    Json dump;
    std::string error;
    ASSERT_TRUE(JsonReader::parse(dir.read("reference.json"), dump, error)) << error;
    expectScenario(reference, dump);
    expectWholeActions(reference);
    if (HasFailure()) return;

    const int kills = longMode() ? 200 : 6;
    const unsigned workers = std::clamp(std::thread::hardware_concurrency() / 2, 2u, longMode() ? 8u : 3u);
    const unsigned seed = killSeed();
    std::vector<KillResult> results(static_cast<size_t>(kills));
    std::atomic<int> next{0};
    std::vector<std::thread> pool;
    for (unsigned w = 0; w < workers; ++w) {
        pool.emplace_back([&] {
            for (int i = next++; i < kills; i = next++) {
                std::mt19937 rng = killRandom(seed, i);
                const std::string work = dir.file("kill" + std::to_string(i));
                // A busy machine can make the reference run slower than the killed one, which then
                // ends before its instant comes: the next attempt aims within the length it just had.
                double length = ref.wallSeconds;
                for (int attempt = 0; attempt < 5; ++attempt) {
                    std::error_code ec;
                    fs::remove_all(work, ec);
                    fs::create_directories(work, ec);
                    KillPlan plan;
                    if (i % 2 == 0) {
                        plan.afterSeconds = std::uniform_real_distribution<double>(0, length * 0.97)(rng);
                    } else {
                        plan.afterWrites =
                            std::uniform_int_distribution<int>(1, static_cast<int>(reference.size()))(rng);
                        plan.extraMicros = std::uniform_int_distribution<int>(0, 3000)(rng);
                    }
                    const KillResult& r = results[static_cast<size_t>(i)] = killOnce(
                        plan, reference, work, std::uniform_real_distribution<double>(0, length * 0.5)(rng));
                    if (r.problem != "not killed") break;
                    length = std::min(length, r.outcome.wallSeconds);
                }
            }
        });
    }
    for (std::thread& t : pool) t.join();

    int inFlight = 0, acrossLaunches = 0;
    for (size_t i = 0; i < results.size(); ++i) {
        const KillResult& r = results[i];
        inFlight += r.atInFlight;
        acrossLaunches += r.sessionsAfterNext > 1;
        EXPECT_EQ(r.problem, "") << "kill " << i << " (TALVEX_KILL_SEED=" << seed << ", "
                                 << (r.plan.afterWrites > 0
                                         ? "after write " + std::to_string(r.plan.afterWrites)
                                         : "at " + std::to_string(r.plan.afterSeconds) + " s")
                                 << ", " << r.journalled << " writes journalled, the run "
                                 << (r.outcome.killed ? "killed" : "ended") << " after "
                                 << r.outcome.wallSeconds << " s)";
    }
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << "[ kills    ] " << kills << " kills (TALVEX_KILL_SEED=" << seed << "), " << inFlight
              << " found the write in flight committed, " << acrossLaunches
              << " left a log of sessions from two launches; " << reference.size() << " writes in "
              << ref.wallSeconds << " s of the reference run; " << took << " s\n";
}

}  // namespace
