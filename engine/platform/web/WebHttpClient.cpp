/*
 * Turns each request into a browser fetch and keeps its answer until deliver runs the callback. An
 * InFlight holds the request's memory and travels as the fetch's userData from send to finished,
 * which frees it and passes the answer to answered. The count rises in send and falls in deliver,
 * so answers waiting for delivery are still pending.
 */
#include "engine/platform/web/WebHttpClient.h"

#include <emscripten/fetch.h>

#include <cstring>
#include <memory>
#include <string>

namespace eng {

namespace {

// What a request needs while the browser holds it: the fetch reads its headers and body from here.
struct InFlight {
    WebHttpClient* client = nullptr;
    HttpRequest request;
    HttpDone done;
    // Names and values alternate here; headers points into these strings and ends with a null.
    std::vector<std::string> headerText;
    std::vector<const char*> headers;
};

// Serves success and error alike, so an error status such as 404 still arrives with its status and
// body. The body is copied before the close frees the fetch's data.
void finished(emscripten_fetch_t* fetch) {
    std::unique_ptr<InFlight> flight(static_cast<InFlight*>(fetch->userData));
    HttpResponse response;
    response.status = fetch->status;
    if (fetch->data != nullptr && fetch->numBytes > 0)
        response.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
    if (response.status == 0) response.error = "no answer";
    emscripten_fetch_close(fetch);
    flight->client->answered(std::move(response), std::move(flight->done));
}

}  // namespace

void WebHttpClient::send(HttpRequest request, HttpDone done) {
    auto flight = std::make_unique<InFlight>();
    flight->client = this;
    flight->request = std::move(request);
    flight->done = std::move(done);
    for (const auto& [name, value] : flight->request.headers) {
        flight->headerText.push_back(name);
        flight->headerText.push_back(value);
    }
    if (!flight->request.contentType.empty()) {
        flight->headerText.push_back("Content-Type");
        flight->headerText.push_back(flight->request.contentType);
    }
    // Pointers are taken only after the last push_back, since growing the vector could move the
    // strings.
    for (const std::string& text : flight->headerText) flight->headers.push_back(text.c_str());
    flight->headers.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, flight->request.method.c_str(), sizeof attr.requestMethod - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.requestHeaders = flight->headers.data();
    attr.requestData = flight->request.body.data();
    attr.requestDataSize = flight->request.body.size();
    attr.timeoutMSecs = static_cast<unsigned long>(flight->request.timeoutSeconds * 1000);
    attr.onsuccess = finished;
    attr.onerror = finished;
    attr.userData = flight.get();
    ++inFlight_;
    // Copied because finished may delete the flight once it is released.
    const std::string url = flight->request.url;
    flight.release();
    emscripten_fetch(&attr, url.c_str());
}

void WebHttpClient::answered(HttpResponse response, HttpDone done) {
    answered_.emplace_back(std::move(response), std::move(done));
}

void WebHttpClient::deliver() {
    std::vector<std::pair<HttpResponse, HttpDone>> due;
    // Callbacks may call send or cause new answers without disturbing this loop.
    due.swap(answered_);
    inFlight_ -= due.size();
    for (auto& [response, done] : due)
        if (done) done(response);
}

}  // namespace eng
