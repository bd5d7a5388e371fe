/*
 * Builds a throwaway PostgreSQL cluster in a scratch folder: the constructor picks a port, gives
 * the folder to another user when run as root, then runs initdb and pg_ctl start, stopping at the
 * first step that fails with its output in failure_. The tools go through asOwner, so the data
 * files, the server and its shutdown belong to one user. The port and folder fixed at construction
 * feed both the start options and conninfo, and running_ tells the destructor whether there is a
 * server to stop.
 */
#include "server/PgCluster.h"

#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr const char* kBin = "/usr/lib/postgresql/15/bin/";
constexpr const char* kRunAs = "nobody";
constexpr const char* kUser = "scores";

}  // namespace

RunResult PgCluster::asOwner(const std::string& tool, std::vector<std::string> args) {
    if (geteuid() != 0) return runProgram(kBin + tool, args, dir_.path(), 60);
    // Everything after -- is the command for runuser, so flags such as -D reach the tool instead
    // of being read as runuser's own.
    args.insert(args.begin(), {"-u", kRunAs, "--", kBin + tool});
    return runProgram("/usr/sbin/runuser", args, dir_.path(), 60);
}

PgCluster::PgCluster() : port_(freePort()) {
    if (geteuid() == 0) {
        const passwd* owner = getpwnam(kRunAs);
        if (owner == nullptr || chown(dir_.path().c_str(), owner->pw_uid, owner->pw_gid) != 0) {
            failure_ = "cannot hand the cluster's folder to " + std::string(kRunAs);
            return;
        }
    }
    const std::string data = dir_.file("db");
    RunResult init = asOwner("initdb", {"-D", data, "-U", kUser, "--auth=trust", "-E", "UTF8", "--no-sync"});
    if (init.status != 0) {
        failure_ = "initdb: " + init.out + init.err;
        return;
    }
    const std::string options = "-p " + std::to_string(port_) + " -k " + dir_.path() +
                                " -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=40";
    RunResult start =
        asOwner("pg_ctl", {"-D", data, "-o", options, "-l", dir_.file("server.log"), "-w", "start"});
    running_ = start.status == 0;
    if (!running_) failure_ = "pg_ctl start: " + start.out + start.err + dir_.read("server.log");
}

PgCluster::~PgCluster() {
    if (running_) asOwner("pg_ctl", {"-D", dir_.file("db"), "-m", "immediate", "-w", "stop"});
}

bool PgCluster::restart() {
    // No -o is given: pg_ctl reuses the options of the last start, which keeps the port and socket
    // folder, so conninfo stays valid.
    const RunResult r = asOwner("pg_ctl", {"-D", dir_.file("db"), "-m", "fast", "-w", "restart"});
    running_ = r.status == 0;
    if (!running_) failure_ = "pg_ctl restart: " + r.out + r.err + dir_.read("server.log");
    return running_;
}

std::string PgCluster::conninfo() const {
    return "host=127.0.0.1 port=" + std::to_string(port_) + " user=" + kUser + " dbname=postgres";
}

int PgCluster::freePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed port asks the kernel for any unused one, and getsockname reads back which it
    // gave; if either call fails the result stays 0.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    close(fd);
    return port;
}
