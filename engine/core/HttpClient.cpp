/*
 * Holds the process's one client in a slot that is refilled whenever it is emptied, with an
 * offline client that queues callbacks until delivery.
 */
#include "engine/core/HttpClient.h"

namespace eng {

namespace {
// Never destroyed, so nothing that runs at exit finds the client gone.
std::unique_ptr<HttpClient>& installed() {
    static auto* c = new std::unique_ptr<HttpClient>(std::make_unique<NullHttpClient>());
    return *c;
}
}  // namespace

HttpClient& HttpClient::get() { return *installed(); }

void HttpClient::install(std::unique_ptr<HttpClient> client) {
    installed() = client ? std::move(client) : std::make_unique<NullHttpClient>();
}

std::unique_ptr<HttpClient> HttpClient::exchange(std::unique_ptr<HttpClient> client) {
    std::unique_ptr<HttpClient> was = std::move(installed());
    // The move above left the slot null; install() fills it even when `client` is null, so get()
    // can dereference it.
    install(std::move(client));
    return was;
}

void NullHttpClient::send(HttpRequest, HttpDone done) { waiting_.push_back(std::move(done)); }

void NullHttpClient::deliver() {
    std::vector<HttpDone> due;
    // A callback that sends again adds to the emptied waiting_, answered by the next deliver(),
    // not to the vector being looped over.
    due.swap(waiting_);
    HttpResponse none;
    none.error = kNoNetwork;
    for (HttpDone& done : due)
        if (done) done(none);
}

}  // namespace eng
