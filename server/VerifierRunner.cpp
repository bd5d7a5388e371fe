#include "VerifierRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace {

constexpr int kExecFailed = 127;
constexpr size_t kMaxReason = 300;

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void exec(const std::string& program, const std::string& logPath, const VerifierLimits& limits,
                       int out, int err, char* const* env, pid_t service) {
    // A service killed outright takes its verifiers with it instead of leaving them to run out their
    // limits; one that died before this line leaves a parent of another pid.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != service) _exit(kExecFailed);
    setpgid(0, 0);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    const int devNull = open("/dev/null", O_RDONLY);
    if (devNull >= 0) dup2(devNull, STDIN_FILENO);
    closefrom(STDERR_FILENO + 1);
    // SIGXCPU at the soft limit names the fault; the hard one, a second on, kills what ignores it.
    const rlimit cpu{static_cast<rlim_t>(limits.cpuSeconds), static_cast<rlim_t>(limits.cpuSeconds) + 1};
    setrlimit(RLIMIT_CPU, &cpu);
    if (limits.memoryBytes > 0) {
        const rlimit mem{limits.memoryBytes, limits.memoryBytes};
        setrlimit(RLIMIT_AS, &mem);
    }
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    const char* argv[] = {program.c_str(), "--verify", logPath.c_str(), nullptr};
    execve(program.c_str(), const_cast<char* const*>(argv), env);
    _exit(kExecFailed);
}

// Reads both pipes until they close or the deadline passes; false on the deadline.
bool collect(int out, int err, std::string& outText, std::string& errText, int wallSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(wallSeconds);
    pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
    std::string* texts[2] = {&outText, &errText};
    int open = 2;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        if (poll(fds, 2, static_cast<int>(left.count())) < 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buf[4096];
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n <= 0) {
                fds[i].fd = -1;
                --open;
            } else if (texts[i]->size() < VerifierRunner::kMaxOutput) {
                texts[i]->append(buf, static_cast<size_t>(n));
            }
        }
    }
    return true;
}

VerifierAnswer refused(const std::string& reason) {
    VerifierAnswer a;
    a.reason = reason;
    return a;
}

// The verifier's own word on the failure: its last error line that begins with its name and ": "
// (what else it printed are logs), else its last line.
std::string reasonIn(const std::string& errText, const std::string& program) {
    const std::string prefix = program.substr(program.rfind('/') + 1) + ": ";
    std::string last, named;
    size_t start = 0;
    while (start < errText.size()) {
        size_t end = errText.find('\n', start);
        if (end == std::string::npos) end = errText.size();
        const std::string line = errText.substr(start, end - start);
        if (!line.empty()) last = line;
        if (line.rfind(prefix, 0) == 0 && line.size() > prefix.size()) named = line.substr(prefix.size());
        start = end + 1;
    }
    return (named.empty() ? last : named).substr(0, kMaxReason);
}

}  // namespace

VerifierAnswer VerifierRunner::run(const std::string& program, const std::string& logPath,
                                   const VerifierLimits& limits) {
    VerifierAnswer answer;
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0) return refused("the service cannot start a verifier");
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return refused("the service cannot start a verifier");
    }
    // Made before the fork: the child of a threaded process only execs.
    std::vector<std::string> envText = {"PATH=/usr/bin:/bin", "LC_ALL=C"};
    if (const char* tmp = std::getenv("TMPDIR")) envText.push_back(std::string("TMPDIR=") + tmp);
    std::vector<char*> env;
    for (std::string& e : envText) env.push_back(e.data());
    env.push_back(nullptr);
    const pid_t service = getpid();
    const pid_t pid = fork();
    if (pid == 0) exec(program, logPath, limits, out[1], err[1], env.data(), service);
    close(out[1]);
    close(err[1]);
    if (pid < 0) {
        close(out[0]);
        close(err[0]);
        return refused("the service cannot start a verifier");
    }
    std::string outText, errText;
    const bool inTime = collect(out[0], err[0], outText, errText, limits.wallSeconds);
    if (!inTime) kill(-pid, SIGKILL);
    close(out[0]);
    close(err[0]);
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    if (!inTime) return refused("the verifier ran past its time limit");
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        // The hard CPU limit kills only past the soft one; a SIGKILL before it came from elsewhere.
        if (sig == SIGKILL && usage.ru_utime.tv_sec + usage.ru_stime.tv_sec < limits.cpuSeconds) {
            VerifierAnswer killed = refused("the verifier was killed from outside");
            killed.unjudged = true;
            return killed;
        }
        return refused(sig == SIGXCPU ? "the verifier ran past its CPU limit"
                                      : "the verifier stopped on signal " + std::to_string(sig));
    }
    if (WEXITSTATUS(status) == kExecFailed && outText.empty()) return refused("the verifier cannot be run");
    if (WEXITSTATUS(status) != 0) {
        const std::string why = reasonIn(errText, program);
        return refused(why.empty() ? "the verifier refused the log" : why);
    }
    if (!parse(outText, answer)) return refused("the verifier's answer cannot be read");
    answer.ok = true;
    return answer;
}

bool VerifierRunner::parse(const std::string& out, VerifierAnswer& answer) {
    std::istringstream in(out);
    std::string key;
    bool wave = false, best = false, store = false;
    while (in >> key) {
        if (key == "wave")
            wave = static_cast<bool>(in >> answer.wave);
        else if (key == "best")
            best = static_cast<bool>(in >> answer.best);
        else if (key == "store")
            store = static_cast<bool>(in >> answer.store);
        else
            in.ignore(kMaxOutput, '\n');
    }
    return wave && best && store && answer.wave >= 0;
}
