// The desktop's and the headless driver's HTTP client, on cpp-httplib: one worker thread sends the
// requests in the order they came, each with its time limit on connecting, sending and receiving,
// and leaves the answers for the director's frame to deliver. https goes through the library's
// OpenSSL support with the system's certificates, and the peer's certificate is checked.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/HttpClient.h"

namespace httplib {
class Client;
}

namespace eng {

class HttplibClient : public HttpClient {
public:
    HttplibClient();
    // Stops the request in flight and forgets the rest; their callbacks never run.
    ~HttplibClient() override;
    HttplibClient(const HttplibClient&) = delete;
    HttplibClient& operator=(const HttplibClient&) = delete;

    void send(HttpRequest request, HttpDone done) override;
    void deliver() override;
    size_t pending() const override;

    // The request's address split into what the library connects to and the path; false when it is
    // no http or https address.
    static bool splitUrl(const std::string& url, std::string& origin, std::string& path);

private:
    void work();
    static HttpResponse exchange(const HttpRequest& request, httplib::Client*& current, std::mutex& lock);

    mutable std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::pair<HttpRequest, HttpDone>> queue_;
    std::vector<std::pair<HttpResponse, HttpDone>> answered_;
    size_t inFlight_ = 0;
    bool stopping_ = false;
    httplib::Client* current_ = nullptr;
    std::thread worker_;
};

}  // namespace eng
