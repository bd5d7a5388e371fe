// The program itself, as an operator runs it: a command line it cannot use is refused with the
// reason, and a service killed with SIGKILL while a worker holds a run loses nothing: started again
// on its folder it knows the player, verifies the run and lists it once. The verifiers here are the
// tests' own stand-ins (shell scripts); the product runs a build's `talvex --verify`.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "server/PgCluster.h"
#include "server/ScoresProcess.h"
#include "server/StandIns.h"
#include "support/Subprocess.h"

namespace {

// Joins the submitted logs to the --verifier option, which is given as this name, "=" and the
// script.
constexpr const char* kBuild = "scores-program-build";

// The service on a scratch folder with one verifier, listening on a free port.
class Program : public ScoresProcess {
public:
    // Picks the port once and delegates, because the same number has to reach both the --listen
    // option and the base class that connects to it.
    Program(const TempDir& dir, const std::string& verifier)
        : Program(dir, verifier, PgCluster::freePort()) {}

private:
    Program(const TempDir& dir, const std::string& verifier, int port)
        : ScoresProcess({"--data", dir.file("data"), "--listen", "127.0.0.1:" + std::to_string(port),
                         "--verifier", std::string(kBuild) + "=" + verifier},
                        port) {}
};

// No response gives null and a body that does not parse gives a discarded value. Calling value()
// on either throws, so check the response first where a clearer failure is wanted.
nlohmann::json json(const httplib::Result& r) {
    return r ? nlohmann::json::parse(r->body, nullptr, false) : nlohmann::json();
}

// Polls for exactly `until`, so a state that passes between two polls can be missed: waiting for
// "claimed" needs a slow verifier. On timeout the last state seen is returned, and the caller's
// comparison prints it.
std::string stateAfter(Program& p, const std::string& run, const std::string& until) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::string state;
    while (state != until && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        state = json(p.get("/v1/runs/" + run)).value("state", "");
    }
    return state;
}

TEST(ScoresProgramTest, ACommandLineItCannotUseIsRefused) {
    // `says` is a part of the message, not the whole of it. The port cases cover a missing port
    // and one above 65535; the origin cases cover a wildcard, a trailing slash and a missing
    // scheme.
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{}, "--data and --listen are needed"},
        {{"--data"}, "--data needs a value"},
        {{"--data", "/tmp/x", "--listen", "127.0.0.1"}, "--listen takes HOST:PORT"},
        {{"--data", "/tmp/x", "--listen", "127.0.0.1:99999"}, "--listen takes HOST:PORT"},
        {{"--verifier", "=/bin/true"}, "--verifier takes COMMIT=PROGRAM"},
        {{"--workers", "many"}, "unknown option or bad value"},
        {{"--secret", "1"}, "unknown option"},
        {{"--data", "/tmp/x", "hide-it", "0"}, "unknown command hide-it"},
        {{"--data", "/tmp/x", "--role", "workers"}, "--postgres is needed"},
        {{"--data", "/tmp/x", "--listen", "127.0.0.1:1", "--role", "api"}, "--postgres is needed"},
        {{"--role", "both"}, "--role takes all, api or workers"},
        {{"--cors-origin", "*"}, "--cors-origin takes one origin"},
        {{"--cors-origin", "https://games.hollin.test/"}, "--cors-origin takes one origin"},
        {{"--cors-origin", "games.hollin.test"}, "--cors-origin takes one origin"},
        {{"--data", "/tmp/x", "hide-entry"}, "a command takes one id"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        const RunResult r = runProgram(TALVEX_SCORES_BINARY, c.args, dir.path(), 30);
        // 2 is the status for an unusable command line. A well-formed command that finds no such
        // id exits with 1, as the operator test below checks.
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

TEST(ScoresProgramTest, AServiceKilledMidVerificationLosesNothing) {
    TempDir dir;
    // Declared outside the block because they must outlive the first process: the second one is
    // asked about the same run and player.
    std::string player, secret, run;
    {
        // The first verifier takes long enough to be killed with the service.
        Program first(dir,
                      StandIns::verifier(dir, "slow", "sleep 3; printf 'wave 5\\nbest 5\\nstore 00\\n'"));
        const nlohmann::json id = json(first.post("/v1/identities", ""));
        player = id.value("player", "");
        secret = id.value("secret", "");
        const httplib::Headers auth = {{"X-Talvex-Player", player}, {"Authorization", "Bearer " + secret}};
        const nlohmann::json started = json(first.post("/v1/runs", "", auth));
        run = started.value("run", "");
        // The seed travels as hexadecimal text, so "1f" is 31. The log has to carry the seed the
        // service handed out.
        const uint64_t seed = std::stoull(started.value("seed", "0"), nullptr, 16);
        const httplib::Result sent =
            first.post("/v1/runs/" + run + "/log?wave=5", StandIns::log(kBuild, seed), auth);
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->status, 202) << sent->body;
        // The kill only proves something while a worker holds the run, so the test stops here if
        // that state was never seen.
        ASSERT_EQ(stateAfter(first, run, "claimed"), "claimed");
        // SIGKILL cannot be caught, so the service gets no chance to tidy up. The call also waits
        // for the process to end, so the two services never share the data folder.
        first.kill(SIGKILL);
    }
    // The same scratch folder gives the same data. The port is new, and the build's name now leads
    // to a script that answers at once.
    Program second(dir, StandIns::verifier(dir, "quick", "printf 'wave 5\\nbest 5\\nstore 00\\n'"));
    EXPECT_EQ(stateAfter(second, run, "verified"), "verified");
    const nlohmann::json top = json(second.get("/v1/top"));
    // Picking the run up again must not list it twice.
    ASSERT_EQ(top.at("entries").size(), 1u) << top.dump();
    EXPECT_EQ(top.at("entries")[0].value("run", ""), run);
    const httplib::Headers auth = {{"X-Talvex-Player", player}, {"Authorization", "Bearer " + secret}};
    const httplib::Result again = second.post("/v1/runs", "", auth);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 201) << "the identity outlives the process";
}

TEST(ScoresProgramTest, TheOperatorHidesAnEntryOrANameBesideTheRunningService) {
    TempDir dir;
    Program service(dir, StandIns::verifier(dir, "quick", "printf 'wave 5\\nbest 5\\nstore 00\\n'"));
    const nlohmann::json id = json(service.post("/v1/identities", ""));
    const std::string player = id.value("player", "");
    const httplib::Headers auth = {{"X-Talvex-Player", player},
                                   {"Authorization", "Bearer " + id.value("secret", "")}};
    const nlohmann::json started = json(service.post("/v1/runs", "", auth));
    const std::string run = started.value("run", "");
    const uint64_t seed = std::stoull(started.value("seed", "0"), nullptr, 16);
    const httplib::Result sent =
        service.post("/v1/runs/" + run + "/log?wave=5&name=Ann", StandIns::log(kBuild, seed), auth);
    ASSERT_TRUE(sent);
    // The steps below need an entry on the board to hide, so the run must be verified first.
    ASSERT_EQ(stateAfter(service, run, "verified"), "verified");

    // The steps share one board and build on each other, so their order matters: each show undoes
    // the hide before it. Hiding the entry empties the board, while hiding the name keeps the
    // entry under a substitute made from the id, so an id starting 0123456789 is listed as
    // Player-012345. The last two ids match nothing, quotes included, and must leave the board as
    // it was.
    const struct {
        std::vector<std::string> command;
        int status;
        const char* says;
        // The board afterwards: its names, in order.
        std::vector<std::string> listed;
    } steps[] = {
        {{"hide-entry", run}, 0, "hidden", {}},
        {{"show-entry", run}, 0, "shown", {"Ann"}},
        {{"hide-name", player}, 0, "hidden", {"Player-" + player.substr(0, 6)}},
        {{"show-name", player}, 0, "shown", {"Ann"}},
        {{"hide-entry", std::string(32, 'f')}, 1, "no run", {"Ann"}},
        {{"hide-name", "x' OR '1'='1"}, 1, "no player", {"Ann"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.command[0] + " " + step.command[1]);
        // The command gets the running service's data folder and no --listen. The board is then
        // read from that service, which has not been restarted, so it must see the change by
        // itself.
        std::vector<std::string> args = {"--data", dir.file("data")};
        args.insert(args.end(), step.command.begin(), step.command.end());
        const RunResult r = runProgram(TALVEX_SCORES_BINARY, args, dir.path(), 30);
        EXPECT_EQ(r.status, step.status) << r.out << r.err;
        // The text is looked for in both streams together, so the table need not say which one a
        // message goes to.
        EXPECT_NE((r.out + r.err).find(step.says), std::string::npos) << r.out << r.err;
        const nlohmann::json top = json(service.get("/v1/top"));
        std::vector<std::string> names;
        for (const auto& e : top.at("entries")) names.push_back(e.value("name", ""));
        EXPECT_EQ(names, step.listed);
    }
    // Hiding and showing again must leave the run's log available.
    const httplib::Result log = service.get("/v1/runs/" + run + "/log");
    ASSERT_TRUE(log);
    EXPECT_EQ(log->status, 200);
}

// Whether process `pid` has ended (gone, or a zombie left for whoever adopted it).
bool ended(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    const size_t close = stat.rfind(')');
    // A file that cannot be opened leaves `stat` empty, so no bracket is found and the process
    // counts as gone. For "42 (sleep) Z 1" the three characters after the bracket are " Z ", a
    // zombie; " S " would mean it still sleeps.
    return close == std::string::npos || stat.compare(close + 1, 3, " Z ") == 0;
}

TEST(ScoresProgramTest, AServiceKilledTakesItsVerifiersWithIt) {
    TempDir dir;
    // exec replaces the shell with sleep, so the pid found below is the sleeper itself and not a
    // shell waiting for it.
    Program service(dir, StandIns::verifier(dir, "slow", "exec sleep 60"));
    const nlohmann::json id = json(service.post("/v1/identities", ""));
    const httplib::Headers auth = {{"X-Talvex-Player", id.value("player", "")},
                                   {"Authorization", "Bearer " + id.value("secret", "")}};
    const nlohmann::json started = json(service.post("/v1/runs", "", auth));
    const std::string run = started.value("run", "");
    const uint64_t seed = std::stoull(started.value("seed", "0"), nullptr, 16);
    ASSERT_TRUE(service.post("/v1/runs/" + run + "/log?wave=5", StandIns::log(kBuild, seed), auth));
    ASSERT_EQ(stateAfter(service, run, "claimed"), "claimed");
    pid_t verifier = -1;
    // The run can be marked claimed before its verifier process exists, so the child is looked for
    // repeatedly.
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         verifier < 0 && std::chrono::steady_clock::now() < until;)
        if ((verifier = service.verifierChild()) < 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_GT(verifier, 0);
    // The verifier's pid has to be known by now: once the service is dead, its child gets another
    // parent and can no longer be found through it.
    service.kill(SIGKILL);
    // Left alone it would sleep on for a minute.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The wait is well short of the verifier's 60 seconds, so an end seen here cannot be the
    // script simply finishing.
    while (!ended(verifier) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(ended(verifier)) << "the verifier outlived its service";
}

}  // namespace
