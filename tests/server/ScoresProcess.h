// The talvex-scores program as a child process of the test, so that it can be killed like a real
// one: started with the options a test gives, waited for until it answers (when it serves the API),
// and stopped with SIGTERM at the end unless the test killed it first.
#pragma once

#include <httplib.h>
#include <sys/types.h>

#include <string>
#include <vector>

class ScoresProcess {
public:
    // `options` after the program's name; `port` is the one its --listen names (0: it serves no API).
    ScoresProcess(std::vector<std::string> options, int port);
    ~ScoresProcess() { kill(SIGTERM); }
    ScoresProcess(const ScoresProcess&) = delete;
    ScoresProcess& operator=(const ScoresProcess&) = delete;

    // Sends `signal` and waits for the process to end.
    void kill(int signal);
    pid_t pid() const { return pid_; }
    bool answers();
    // Whether the process has not ended (it is reaped if it has).
    bool running();
    // A verifier this process is running now (a child of it), or -1.
    pid_t verifierChild() const;

    httplib::Result get(const std::string& path, const httplib::Headers& h = {});
    httplib::Result post(const std::string& path, const std::string& body, const httplib::Headers& h = {});

private:
    int port_;
    pid_t pid_ = -1;
};
