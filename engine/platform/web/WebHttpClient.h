// The browser's HTTP client, on emscripten's fetch: the browser sends each request on its own and
// calls back on the page's thread, and the answers wait for the director's frame to deliver them.
// The browser's rules apply: a service on another origin must allow the site's (CORS), and the
// service worker leaves these requests to the network.
#pragma once

#include <utility>
#include <vector>

#include "engine/core/HttpClient.h"

namespace eng {

class WebHttpClient : public HttpClient {
public:
    void send(HttpRequest request, HttpDone done) override;
    void deliver() override;
    size_t pending() const override { return inFlight_; }

    // Called by the fetch callbacks.
    void answered(HttpResponse response, HttpDone done);

private:
    std::vector<std::pair<HttpResponse, HttpDone>> answered_;
    size_t inFlight_ = 0;
};

}  // namespace eng
