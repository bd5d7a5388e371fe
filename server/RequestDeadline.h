// A deadline on each whole request. httplib's timeouts bound each read and write, so a client that
// drips a byte just inside them would hold a connection and a server thread as long as it liked.
// httplib 0.11 hands its connections to nobody, so a watchdog finds them itself: every socket of the
// process accepted on the service's port, looked at a few times a second, is shut down once it has
// been open longer than the deadline. The server keeps no connection alive between requests, so a
// connection's age is its request's.
#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

class RequestDeadline {
public:
    RequestDeadline(int port, std::chrono::milliseconds deadline);
    ~RequestDeadline();
    RequestDeadline(const RequestDeadline&) = delete;
    RequestDeadline& operator=(const RequestDeadline&) = delete;

private:
    void watch();
    void sweep();

    const int port_;
    const std::chrono::milliseconds deadline_;
    // Connections by their peer's address and port, which no two open ones share, with when they
    // were first seen.
    std::map<std::string, std::chrono::steady_clock::time_point> seen_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool stopping_ = false;
    std::thread watchdog_;
};
