/*
 * Runs requests one at a time on a worker thread and hands their answers back on whichever thread
 * calls deliver. A request passes from send's queue through work and exchange into answered_, and
 * deliver takes it from there to its callback. One mutex guards the queue, the answers, the count
 * and the pointer to the running client; it is free during the network exchange and while
 * callbacks run.
 */
#include "engine/platform/net/HttplibClient.h"

#include <httplib.h>

#include <chrono>

namespace eng {

namespace {

// Widened to double before scaling, and a fraction of a microsecond is cut off: 2.5 seconds give
// 2500000.
std::chrono::microseconds limitOf(float seconds) {
    return std::chrono::microseconds(static_cast<long long>(static_cast<double>(seconds) * 1e6));
}

}  // namespace

// worker_ is the last member declared, so the mutex, the queue and the flags exist before the
// thread uses them.
HttplibClient::HttplibClient() : worker_([this] { work(); }) {}

HttplibClient::~HttplibClient() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
        queue_.clear();
        if (current_ != nullptr) current_->stop();
    }
    wake_.notify_all();
    worker_.join();
}

bool HttplibClient::splitUrl(const std::string& url, std::string& origin, std::string& path) {
    size_t scheme = url.find("://");
    if (scheme == std::string::npos) return false;
    const std::string name = url.substr(0, scheme);
    if (name != "http" && name != "https") return false;
    // For http the separator is at 4, so the host starts at 7 and origin must be longer than 7: an
    // empty host fails at the return.
    size_t slash = url.find('/', scheme + 3);
    origin = url.substr(0, slash);
    path = slash == std::string::npos ? "/" : url.substr(slash);
    return origin.size() > scheme + 3;
}

void HttplibClient::send(HttpRequest request, HttpDone done) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        queue_.emplace_back(std::move(request), std::move(done));
        ++inFlight_;
    }
    wake_.notify_one();
}

size_t HttplibClient::pending() const {
    std::lock_guard<std::mutex> hold(lock_);
    return inFlight_;
}

void HttplibClient::deliver() {
    std::vector<std::pair<HttpResponse, HttpDone>> due;
    {
        std::lock_guard<std::mutex> hold(lock_);
        // Swapped out so the callbacks run unlocked and may call send themselves.
        due.swap(answered_);
        inFlight_ -= due.size();
    }
    for (auto& [response, done] : due)
        if (done) done(response);
}

void HttplibClient::work() {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        wake_.wait(hold, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        auto [request, done] = std::move(queue_.front());
        queue_.pop_front();
        hold.unlock();
        HttpResponse response = exchange(request, current_, lock_);
        hold.lock();
        if (stopping_) return;
        answered_.emplace_back(std::move(response), std::move(done));
    }
}

HttpResponse HttplibClient::exchange(const HttpRequest& request, httplib::Client*& current,
                                     std::mutex& lock) {
    HttpResponse out;
    std::string origin, path;
    if (!splitUrl(request.url, origin, path)) {
        out.error = "not an http address";
        return out;
    }
    httplib::Client client(origin);
    if (!client.is_valid()) {
        out.error = "not an http address";
        return out;
    }
    const auto limit = limitOf(request.timeoutSeconds);
    client.set_connection_timeout(limit);
    client.set_read_timeout(limit);
    client.set_write_timeout(limit);
    client.set_keep_alive(false);
    httplib::Headers headers;
    for (const auto& [name, value] : request.headers) headers.emplace(name, value);
    {
        std::lock_guard<std::mutex> hold(lock);
        current = &client;
    }
    httplib::Result result = request.method == "POST"
                                 ? client.Post(path, headers, request.body, request.contentType)
                                 : client.Get(path, headers);
    {
        // Cleared while client is still in scope, so the destructor's stop never reaches a
        // destroyed one.
        std::lock_guard<std::mutex> hold(lock);
        current = nullptr;
    }
    if (!result) {
        out.error = httplib::to_string(result.error());
        return out;
    }
    out.status = result->status;
    out.body = result->body;
    return out;
}

}  // namespace eng
