#include "KilledRun.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Line breaks in the journal so far. The game replaces the journal whole at each commit, so a new
// file (a new inode) is read from its start; the same file only for what was added since.
class LineCounter {
public:
    explicit LineCounter(const std::string& path) : path(path) {}
    ~LineCounter() {
        if (fd >= 0) close(fd);
    }
    LineCounter(const LineCounter&) = delete;
    LineCounter& operator=(const LineCounter&) = delete;

    int lines() {
        struct stat now {};
        if (stat(path.c_str(), &now) != 0) return count;
        if (fd < 0 || now.st_ino != inode) {
            if (fd >= 0) close(fd);
            fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) return count;
            struct stat opened {};
            fstat(fd, &opened);
            inode = opened.st_ino;
            count = 0;
        }
        char buf[65536];
        ssize_t n = 0;
        while ((n = read(fd, buf, sizeof buf)) > 0) {
            for (ssize_t i = 0; i < n; ++i) count += buf[i] == '\n';
        }
        return count;
    }

private:
    std::string path;
    int fd = -1;
    ino_t inode = 0;
    int count = 0;
};

}  // namespace

KillOutcome KilledRun::run(const std::vector<std::string>& args, const std::string& journal,
                           const KillPlan& plan, double limitSeconds) {
    // Everything the child needs is built before fork: after it only async-signal-safe calls run.
    std::vector<std::string> argv = {TALVEX_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    std::vector<std::string> env = {"TALVEX_STORE_JOURNAL=" + journal};
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::string(*e).rfind("TALVEX_STORE_JOURNAL=", 0) != 0) env.emplace_back(*e);
    }
    std::vector<char*> cenv;
    for (std::string& e : env) cenv.push_back(e.data());
    cenv.push_back(nullptr);

    KillOutcome outcome;
    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int sink = open("/dev/null", O_WRONLY);
        if (sink < 0 || dup2(sink, 1) < 0 || dup2(sink, 2) < 0) _exit(126);
        execve(cargv[0], cargv.data(), cenv.data());
        _exit(127);
    }
    if (pid < 0) {
        outcome.startFailed = true;
        return outcome;
    }
    LineCounter counter(journal);
    int status = 0;
    while (true) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            outcome.wallSeconds = since(start);
            if (WIFEXITED(status)) outcome.exitStatus = WEXITSTATUS(status);
            return outcome;
        }
        const bool due =
            plan.afterWrites > 0 ? counter.lines() >= plan.afterWrites : since(start) >= plan.afterSeconds;
        if (due || since(start) > limitSeconds) break;
        // Short naps near the target, so a kill lands within a fraction of a millisecond of it.
        std::this_thread::sleep_for(std::chrono::microseconds(plan.afterWrites > 0 ? 20 : 200));
    }
    if (plan.afterWrites > 0 && plan.extraMicros > 0) {
        const Clock::time_point until = Clock::now() + std::chrono::microseconds(plan.extraMicros);
        while (Clock::now() < until) {
        }
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    outcome.wallSeconds = since(start);
    outcome.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    // The run may have ended by itself between the last look and the kill: then it is a run that
    // ended, with its own status, not one that failed.
    if (WIFEXITED(status)) outcome.exitStatus = WEXITSTATUS(status);
    return outcome;
}

std::vector<std::string> KilledRun::journalEntries(const std::string& journal) {
    std::ifstream in(journal, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    std::vector<std::string> entries;
    size_t pos = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', pos)) {
        entries.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return entries;
}
