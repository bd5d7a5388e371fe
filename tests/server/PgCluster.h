// A PostgreSQL of the test's own: Debian's server, initdb in a scratch folder, started on a free
// loopback port and stopped (immediately) at the end. initdb refuses root, so as root it runs as
// `nobody`, the folder handed to that user. A cluster that cannot start fails the test.
#pragma once

#include <string>

#include "support/Subprocess.h"

class PgCluster {
public:
    PgCluster();
    ~PgCluster();
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

    bool running() const { return running_; }
    // What starting it said, when it did not start.
    const std::string& failure() const { return failure_; }
    std::string conninfo() const;
    // Stops the server (fast: every connection dropped) and starts it again on the same port; false
    // when it did not come back.
    bool restart();
    // A loopback port free now; whoever asked binds it a moment later.
    static int freePort();

private:
    RunResult asOwner(const std::string& tool, std::vector<std::string> args);

    TempDir dir_;
    int port_ = 0;
    bool running_ = false;
    std::string failure_;
};
