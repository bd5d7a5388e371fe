/*
 * Forks and executes the service binary, then drives it over loopback HTTP, with a new client for
 * each request. The constructor polls until the service answers or the start limit passes, and the
 * other methods act on the stored pid. That pid becomes -1 once the process has been reaped, which
 * turns later kills, the destructor's included, into no-ops.
 */
#include "server/ScoresProcess.h"

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace {

constexpr auto kStartLimit = std::chrono::seconds(20);

// The parent of process `pid`, from the fourth field of /proc/PID/stat (after the name in brackets).
pid_t parentOf(const std::string& pid) {
    std::ifstream in("/proc/" + pid + "/stat");
    std::string stat;
    std::getline(in, stat);
    // The name may itself hold spaces and brackets, so the search runs from the end: "7 (a) b) S
    // 1" leaves " S 1", state S and parent 1.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    char state = 0;
    long parent = -1;
    return std::sscanf(stat.c_str() + close + 1, " %c %ld", &state, &parent) == 2 ? static_cast<pid_t>(parent)
                                                                                  : -1;
}

}  // namespace

ScoresProcess::ScoresProcess(std::vector<std::string> options, int port) : port_(port) {
    options.insert(options.begin(), TALVEX_SCORES_BINARY);
    pid_ = fork();
    if (pid_ == 0) {
        // The pointers lead into the strings of `options`, which must stay unchanged until execv,
        // and the list has to end with a null.
        std::vector<char*> argv;
        for (std::string& a : options) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied
        // from the test process.
        _exit(127);
    }
    if (port_ == 0) return;
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    // Running out of time is not reported here; the test notices when its first request gets no
    // answer.
    while (!answers() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

void ScoresProcess::kill(int signal) {
    // kill() gives 0 and negative pids a wider meaning (a process group, or every process it may
    // signal), so they must not get through.
    if (pid_ <= 0) return;
    ::kill(pid_, signal);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

bool ScoresProcess::running() {
    if (pid_ <= 0) return false;
    // WNOHANG returns 0 while the child still runs. Any other result means there is nothing left
    // to wait for, and the pid is dropped because the system may reuse it.
    if (waitpid(pid_, nullptr, WNOHANG) == 0) return true;
    pid_ = -1;
    return false;
}

bool ScoresProcess::answers() {
    const httplib::Result r = get("/v1/top");
    return r && r->status == 200;
}

pid_t ScoresProcess::verifierChild() const {
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return -1;
    pid_t found = -1;
    while (const dirent* entry = readdir(proc)) {
        const std::string name = entry->d_name;
        if (name.find_first_not_of("0123456789") == std::string::npos && parentOf(name) == pid_) {
            found = static_cast<pid_t>(std::atol(name.c_str()));
            break;
        }
    }
    closedir(proc);
    return found;
}

httplib::Result ScoresProcess::get(const std::string& path, const httplib::Headers& h) {
    httplib::Client client("127.0.0.1", port_);
    return client.Get(path.c_str(), h);
}

httplib::Result ScoresProcess::post(const std::string& path, const std::string& body,
                                    const httplib::Headers& h) {
    httplib::Client client("127.0.0.1", port_);
    return client.Post(path.c_str(), h, body, "application/octet-stream");
}
