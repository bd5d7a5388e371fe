// Requests to a web service, for a game that has one: sent at once, answered later on the main loop.
// The director hands out the answers of the finished requests at the start of each frame, so no
// frame ever waits on the network and a game's callback runs where the rest of the game does. One
// client is installed per process; until a backend installs a real one, every request is answered
// "no network" (status 0), so a game without a service plays exactly as without this class.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace eng {

struct HttpRequest {
    std::string method = "GET";
    // An absolute http or https address.
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string contentType;
    // The whole exchange, connecting included; past it the request is answered as failed.
    float timeoutSeconds = 10;
};

struct HttpResponse {
    // The HTTP status, 0 when no answer came (no network, refused, timed out).
    int status = 0;
    std::string body;
    // Why no answer came.
    std::string error;
};

using HttpDone = std::function<void(const HttpResponse&)>;

class HttpClient {
public:
    static constexpr float kDefaultTimeout = 10;

    virtual ~HttpClient() = default;
    static HttpClient& get();
    static void install(std::unique_ptr<HttpClient> client);
    // Installs `client` and hands back the one it replaces, its requests still in flight: a watched
    // replay plays offline while the player's answers wait for the player's game.
    static std::unique_ptr<HttpClient> exchange(std::unique_ptr<HttpClient> client);

    // `done` runs once, from a later deliver(), never from inside send().
    virtual void send(HttpRequest request, HttpDone done) = 0;
    // Runs the callbacks of the requests answered since the last call; the director's frame calls it.
    virtual void deliver() = 0;
    // Requests sent and not yet delivered.
    virtual size_t pending() const = 0;
};

// The client of a process without a network: every request fails as unreachable.
class NullHttpClient : public HttpClient {
public:
    static constexpr const char* kNoNetwork = "no network";
    void send(HttpRequest request, HttpDone done) override;
    void deliver() override;
    size_t pending() const override { return waiting_.size(); }

private:
    std::vector<HttpDone> waiting_;
};

}  // namespace eng
