/*
 * Runs a watchdog thread that lists the process's open descriptors, picks out the connections
 * accepted on the service's port and shuts down those open too long. The thread starts with the
 * object and is joined by the destructor; between sweeps only the table of first sightings is
 * kept.
 */
#include "RequestDeadline.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <set>

namespace {

constexpr auto kTick = std::chrono::milliseconds(100);
constexpr const char* kFds = "/proc/self/fd";

// The peer of `fd` when it is a TCP connection accepted on `port`, as "address port"; else "".
std::string acceptedPeer(int fd, int port) {
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode)) return {};
    sockaddr_storage local{}, peer{};
    socklen_t localLen = sizeof local, peerLen = sizeof peer;
    // A listening socket has no peer, so getpeername fails and it is left out.
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLen) != 0 ||
        getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLen) != 0)
        return {};
    char text[INET6_ADDRSTRLEN] = "";
    int localPort = 0, peerPort = 0;
    if (local.ss_family == AF_INET && peer.ss_family == AF_INET) {
        const auto& p = reinterpret_cast<const sockaddr_in&>(peer);
        localPort = ntohs(reinterpret_cast<const sockaddr_in&>(local).sin_port);
        peerPort = ntohs(p.sin_port);
        inet_ntop(AF_INET, &p.sin_addr, text, sizeof text);
    } else if (local.ss_family == AF_INET6 && peer.ss_family == AF_INET6) {
        const auto& p = reinterpret_cast<const sockaddr_in6&>(peer);
        localPort = ntohs(reinterpret_cast<const sockaddr_in6&>(local).sin6_port);
        peerPort = ntohs(p.sin6_port);
        inet_ntop(AF_INET6, &p.sin6_addr, text, sizeof text);
    }
    // Other address families leave localPort at 0, so they are dropped here along with connections
    // on other ports.
    if (localPort != port) return {};
    return std::string(text) + " " + std::to_string(peerPort);
}

}  // namespace

// The thread starts in the initializer list, so watchdog_ must stay the last member declared:
// watch() uses the others at once.
RequestDeadline::RequestDeadline(int port, std::chrono::milliseconds deadline)
    : port_(port), deadline_(deadline), watchdog_([this] { watch(); }) {}

RequestDeadline::~RequestDeadline() {
    {
        // Set under the lock, or the watchdog could test the flag, miss the notify and sleep out
        // another tick.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    cv_.notify_all();
    watchdog_.join();
}

void RequestDeadline::watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!cv_.wait_for(lock, kTick, [this] { return stopping_; })) sweep();
}

void RequestDeadline::sweep() {
    DIR* dir = opendir(kFds);
    if (dir == nullptr) return;
    const auto now = std::chrono::steady_clock::now();
    std::set<std::string> open;
    while (const dirent* entry = readdir(dir)) {
        const int fd = std::atoi(entry->d_name);
        // atoi gives 0 for "." and "..", which skips them; the descriptor opendir itself holds is
        // skipped too.
        const std::string peer = fd > 0 && fd != dirfd(dir) ? acceptedPeer(fd, port_) : std::string();
        if (peer.empty()) continue;
        open.insert(peer);
        // emplace keeps an existing entry, so this is the time of the first sighting, up to about
        // a tick after the accept.
        const auto since = seen_.emplace(peer, now).first->second;
        // Asked again just before: a number the server closed and reused names another peer.
        if (now - since >= deadline_ && acceptedPeer(fd, port_) == peer) {
            // The blocked read or write returns at once and httplib ends the connection.
            shutdown(fd, SHUT_RDWR);
            std::fprintf(stderr, "talvex-scores: cut off %s: its request outlasted the deadline\n",
                         peer.c_str());
        }
    }
    closedir(dir);
    // Peers not met in this sweep are forgotten, so a later connection from the same address and
    // port starts with a new age.
    for (auto it = seen_.begin(); it != seen_.end();)
        it = open.count(it->first) ? std::next(it) : seen_.erase(it);
}
