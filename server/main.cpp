// talvex-scores: the online scores service. See README.md beside this file for its calls and options.
#include <pthread.h>

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "OperatorCommand.h"
#include "ScoresService.h"

namespace {

// Starts the scores service or runs one operator command, and turns the outcome into an exit
// status. The command line is parsed into one config, with the first word that is no option and
// the words after it set aside as the command. The role is applied once the loop has seen each
// option, and the checks on what must be given together come after it, since they depend on the
// role. A command is run and the process ends; otherwise the main thread blocks the stop signals,
// starts the service and sleeps until one of them arrives. Status 2 means a command line that was
// refused, 1 a service that did not start.
constexpr const char* kUsage =
    "usage: talvex-scores --data DIR --listen HOST:PORT [--verifier COMMIT=PROGRAM]... [--workers N]\n"
    "                     [--postgres CONNINFO]\n"
    "                     [--trusted-proxy ADDRESS] [--max-body BYTES] [--verify-seconds N]\n"
    "                     [--verify-memory-mb N] [--request-seconds N] [--cors-origin ORIGIN]...\n"
    "                     [--role all|api|workers]\n";

// scheme://host[:port], nothing more: no path, no wildcard.
bool isOrigin(const std::string& text) {
    const size_t scheme = text.find("://");
    if (scheme == std::string::npos || scheme == 0 || scheme + 3 == text.size()) return false;
    for (char c : text.substr(scheme + 3))
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != ':' && c != '[' &&
            c != ']')
            return false;
    return text.compare(0, scheme, "http") == 0 || text.compare(0, scheme, "https") == 0;
}

// After every other option, so that --workers cannot give an API-only process workers again.
bool setRole(const std::string& role, ScoresConfig& c) {
    // The role "all" changes nothing, and an unknown role leaves the config alone and returns
    // false.
    if (role == "api")
        c.workers = 0;
    else if (role == "workers")
        c.serveApi = false;
    return role == "api" || role == "workers" || role == "all";
}

// Zero passes in spite of the name, so a caller that needs more checks it itself. An overflowing
// number comes back from strtol as LONG_MAX, which the callers' upper bounds refuse.
bool parsePositive(const std::string& text, long& out) {
    char* end = nullptr;
    out = std::strtol(text.c_str(), &end, 10);
    // With "12x" the end pointer stops at the x and the text is refused. Empty text would leave it
    // at the terminator and look like a clean 0, hence the separate test.
    return !text.empty() && *end == '\0' && out >= 0;
}

// The options into `c`; the words from the first that is no option on (an operator's command) into
// `command`.
bool parse(int argc, char** argv, ScoresConfig& c, std::vector<std::string>& command, std::string& why) {
    std::string role = "all";
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        // Only a leading "--" makes an option, so "-x" already begins the command. Options written
        // after that word belong to the command and are not read here.
        if (name.rfind("--", 0) != 0) {
            command.assign(argv + i, argv + argc);
            break;
        }
        if (i + 1 >= argc) {
            why = name + " needs a value";
            return false;
        }
        const std::string value = argv[++i];
        long n = 0;
        if (name == "--data") {
            c.dataDir = value;
        } else if (name == "--listen") {
            // The last colon splits host from port, so [::1]:8080 gives the host [::1] and the
            // port 8080. Port 0 gets through here, but the check after the loop refuses it for a
            // process that is to serve the API.
            const size_t colon = value.rfind(':');
            if (colon == std::string::npos || !parsePositive(value.substr(colon + 1), n) || n > 65535) {
                why = "--listen takes HOST:PORT";
                return false;
            }
            c.host = value.substr(0, colon);
            c.port = static_cast<int>(n);
        } else if (name == "--verifier") {
            // The first equals sign splits, so the program's path may hold others:
            // abc=/opt/v=1/run maps abc to /opt/v=1/run. Naming a commit twice keeps the later
            // program.
            const size_t eq = value.find('=');
            if (eq == std::string::npos || eq == 0 || eq + 1 == value.size()) {
                why = "--verifier takes COMMIT=PROGRAM";
                return false;
            }
            c.verifiers[value.substr(0, eq)] = value.substr(eq + 1);
        } else if (name == "--postgres") {
            c.postgres = value;
        } else if (name == "--trusted-proxy") {
            c.trustedProxy = value;
        } else if (name == "--cors-origin") {
            if (!isOrigin(value)) {
                why = "--cors-origin takes one origin, scheme://host[:port], never *";
                return false;
            }
            c.corsOrigins.insert(value);
        } else if (name == "--role") {
            // Zero is refused here, so --workers 0 is a bad value.
            role = value;
        } else if (parsePositive(value, n) && n > 0 && n < (1L << 40)) {
            if (name == "--workers")
                c.workers = static_cast<int>(n);
            else if (name == "--max-body")
                c.maxBodyBytes = static_cast<size_t>(n);
            else if (name == "--verify-seconds")
                c.verifyWallSeconds = c.verifyCpuSeconds = static_cast<int>(n);
            else if (name == "--verify-memory-mb")
                c.verifyMemoryBytes = static_cast<size_t>(n) << 20;
            else if (name == "--request-seconds")
                c.requestSeconds = static_cast<int>(n);
            else {
                why = "unknown option " + name;
                return false;
            }
        } else {
            why = "unknown option or bad value: " + name + " " + value;
            return false;
        }
    }
    if (!setRole(role, c)) {
        why = "--role takes all, api or workers";
        return false;
    }
    // The data folder is needed even for an operator's command; an address is needed only by a
    // process that serves the API.
    if (c.dataDir.empty() || (c.port == 0 && c.serveApi && command.empty())) {
        why = "--data and --listen are needed";
        return false;
    }
    // A SQLite file has one service; it queues again at its start what any worker held.
    if ((!c.serveApi || c.workers == 0) && c.postgres.empty() && command.empty()) {
        why = "--role api and --role workers share a database: --postgres is needed";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    ScoresConfig config;
    std::vector<std::string> command;
    std::string why;
    if (!parse(argc, argv, config, command, why)) {
        std::fprintf(stderr, "talvex-scores: %s\n%s%s", why.c_str(), kUsage, OperatorCommand::kUsage);
        return 2;
    }
    if (!command.empty()) {
        const int status = OperatorCommand::run(config, command, why);
        // The text in `why` is the command's result on success as well as its reason on failure.
        std::fprintf(status == 0 ? stdout : stderr, "talvex-scores: %s\n", why.c_str());
        if (status == 2) std::fprintf(stderr, "%s%s", kUsage, OperatorCommand::kUsage);
        return status;
    }
    // Blocked before any thread starts, so that only the wait below takes them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // A new thread inherits the mask of the thread that makes it, and sigwait needs the signals
    // blocked.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    ScoresService service(config);
    if (!service.start(why)) {
        std::fprintf(stderr, "talvex-scores: %s\n", why.c_str());
        return 1;
    }
    if (config.serveApi)
        std::printf("talvex-scores: listening on %s:%d, %d verifier workers, %zu verifiers\n",
                    config.host.c_str(), service.port(), config.workers, config.verifiers.size());
    else
        std::printf("talvex-scores: %d verifier workers, no API, %zu verifiers\n", config.workers,
                    config.verifiers.size());
    // Output to a pipe or a file is buffered in full, so without the flush the line would sit
    // unseen while the process waits for a signal.
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stopSignals, &signal);
    service.stop();
    return 0;
}
