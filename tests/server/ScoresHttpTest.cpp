// The service as a browser and a hostile client meet it over HTTP: only the pages of the configured
// origins may read its answers, each named (never `*`), refusals and preflights included; and a
// client that drips its request a byte at a time, each byte well inside the read timeout, is cut
// off once the whole request outlasts its deadline, the service answering others all along.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "server/ScoresTestService.h"

namespace {

constexpr const char* kPage = "https://games.hollin.test";

httplib::Result call(ScoresTestService& s, const std::string& method, const std::string& path,
                     const httplib::Headers& headers) {
    httplib::Client client("127.0.0.1", s.port());
    if (method == "OPTIONS") return client.Options(path.c_str(), headers);
    if (method == "POST") return client.Post(path.c_str(), headers, "", "application/octet-stream");
    return client.Get(path.c_str(), headers);
}

TEST(ScoresHttpTest, OnlyTheConfiguredOriginsMayReadTheAnswers) {
    ScoresTestService s([](ScoresConfig& c) {
        c.corsOrigins = {kPage, "http://127.0.0.1:8080"};
        c.addressBurst = 8;
        c.addressPerMinute = 1;
    });
    const struct {
        const char* what;
        std::string method, path;
        httplib::Headers headers;
        int status;
        const char* allowed;  // the Access-Control-Allow-Origin expected, "" for none
    } cases[] = {
        {"a read from the game's page", "GET", "/v1/top", {{"Origin", kPage}}, 200, kPage},
        {"the second origin",
         "GET",
         "/v1/top",
         {{"Origin", "http://127.0.0.1:8080"}},
         200,
         "http://127.0.0.1:8080"},
        {"another page", "GET", "/v1/top", {{"Origin", "https://elsewhere.hollin.test"}}, 200, ""},
        {"a wildcard origin", "GET", "/v1/top", {{"Origin", "*"}}, 200, ""},
        {"no page at all", "GET", "/v1/top", {}, 200, ""},
        {"a refusal to the game's page", "POST", "/v1/runs", {{"Origin", kPage}}, 401, kPage},
        {"a preflight of a submission",
         "OPTIONS",
         "/v1/runs/0123456789abcdef0123456789abcdef/log",
         {{"Origin", kPage}, {"Access-Control-Request-Method", "POST"}},
         204,
         kPage},
        {"a preflight from another page",
         "OPTIONS",
         "/v1/runs",
         {{"Origin", "https://elsewhere.hollin.test"}, {"Access-Control-Request-Method", "POST"}},
         403,
         ""},
        // The address's bucket of eight is spent: the page can still read why.
        {"a rate limit", "GET", "/v1/top", {{"Origin", kPage}}, 429, kPage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const httplib::Result r = call(s, c.method, c.path, c.headers);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, c.status) << r->body;
        EXPECT_EQ(r->get_header_value("Access-Control-Allow-Origin"), c.allowed);
        EXPECT_EQ(r->get_header_value("Vary"), "Origin");
        EXPECT_FALSE(r->has_header("Access-Control-Allow-Credentials"));
        if (c.method == "OPTIONS" && c.status == 204) {
            for (const char* method : {"GET", "POST", "DELETE"})
                EXPECT_NE(r->get_header_value("Access-Control-Allow-Methods").find(method),
                          std::string::npos);
            for (const char* header : {"Authorization", "X-Talvex-Player"})
                EXPECT_NE(r->get_header_value("Access-Control-Allow-Headers").find(header),
                          std::string::npos);
        }
    }
}

// A connection of its own to the service, written to by hand.
class RawClient {
public:
    explicit RawClient(int port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~RawClient() { close(fd_); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return connected_; }
    bool send(const std::string& bytes) {
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // True once the service has closed its end (or reset it).
    bool closedByPeer() {
        char byte = 0;
        const ssize_t n = recv(fd_, &byte, 1, MSG_DONTWAIT);
        return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    }

private:
    int fd_;
    bool connected_ = false;
};

TEST(ScoresHttpTest, ARequestDrippedInsideTheReadTimeoutIsCutOffAtItsDeadline) {
    ScoresTestService s([](ScoresConfig& c) { c.requestSeconds = 1; });
    RawClient drip(s.port());
    ASSERT_TRUE(drip.connected());
    ASSERT_TRUE(drip.send("GET /v1/top HTTP/1.1\r\nHost: scores\r\nX-Drip: "));
    // A byte every 300 ms: no read waits near its 1 s timeout, so only the whole request's deadline
    // can end this. Twelve seconds of dripping would outlast any deadline by far.
    constexpr auto kDripFor = std::chrono::seconds(12);
    const auto start = std::chrono::steady_clock::now();
    bool cut = false;
    while (!cut && std::chrono::steady_clock::now() - start < kDripFor) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        cut = drip.closedByPeer() || !drip.send("a");
        // Meanwhile the service answers everyone else.
        EXPECT_EQ(s.get("/v1/top").status, 200);
    }
    EXPECT_TRUE(cut) << "the dripping request was never cut off";
}

}  // namespace
