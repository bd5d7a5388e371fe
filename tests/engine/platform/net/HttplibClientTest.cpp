// The desktop's HTTP client against a server on loopback: what a request carries arrives, answers
// come back on deliver() only, a silent peer is cut off at the time limit, and a closed port or a
// malformed address is answered as "no answer" instead of blocking or throwing.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/platform/net/HttplibClient.h"

namespace {

using namespace std::chrono_literals;

// A loopback port nobody listens on: bound by a socket that never listened, then closed.
int unusedPort() {
    // The kernel picks the port: the zeroed address asks for port 0, which means any free one, and
    // getsockname() then reads back which one was given.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
    ::close(fd);
    // The address holds the port in network byte order, while the URL needs the plain number.
    return ntohs(a.sin_port);
}

class HttplibClientTest : public ::testing::Test {
protected:
    // The handlers are registered before the server's thread starts, so no request can meet a
    // half-filled table.
    void SetUp() override {
        server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            // 201 rather than the usual 200, so the test sees that the status is passed on and not
            // assumed.
            res.status = 201;
            res.set_content(
                req.get_header_value("X-Who") + "|" + req.get_header_value("Content-Type") + "|" + req.body,
                "text/plain");
        });
        // Holds the request open until the fixture lets go, which gives the tests a peer that
        // accepts a connection and then stays silent.
        server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            while (!release) std::this_thread::sleep_for(10ms);
            res.set_content("late", "text/plain");
        });
        server.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        // Bound means listening: a connection waits in the backlog until the loop accepts it.
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    void TearDown() override {
        // The release must come before the join: a /slow handler loops until it is set, and the
        // server's thread cannot end while a handler is still running.
        release = true;
        server.stop();
        thread.join();
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

    // Delivers until `done` or five seconds have passed.
    static void waitFor(eng::HttpClient& client, const std::function<bool()>& done) {
        // The steady clock is used because a change of the system time cannot stretch or cut the
        // five seconds.
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        // Running out of time only ends the loop, so the caller has to check for itself that the
        // answer came.
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            // Callbacks run inside this call, on the test's own thread, which is why they can
            // write to the test's local variables without a lock.
            client.deliver();
            std::this_thread::sleep_for(5ms);
        }
    }

    httplib::Server server;
    std::thread thread;
    int port = 0;
    // Atomic because the test's thread sets it while the server's threads read it.
    std::atomic<bool> release{false};
};

TEST_F(HttplibClientTest, APostCarriesItsHeadersTypeAndBodyAndIsAnsweredOnDeliver) {
    eng::HttplibClient client;
    eng::HttpRequest r;
    r.method = "POST";
    r.url = url("/echo");
    r.headers.emplace_back("X-Who", "p1");
    // The length is given because the text holds a zero byte; without it the string would end
    // after "log".
    r.body = std::string("log\0bytes", 9);
    r.contentType = "application/octet-stream";
    std::optional<eng::HttpResponse> got;
    client.send(r, [&](const eng::HttpResponse& a) { got = a; });
    // Checked before the first deliver(), so only a callback run by send() itself could have
    // filled it.
    EXPECT_FALSE(got) << "never answered inside send";
    waitFor(client, [&] { return got.has_value(); });
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 201);
    EXPECT_EQ(got->body, "p1|application/octet-stream|" + std::string("log\0bytes", 9));
    EXPECT_EQ(client.pending(), 0u);
}

TEST_F(HttplibClientTest, FailuresAnswerWithoutAStatusAndRequestsKeepTheirOrder) {
    eng::HttplibClient client;
    // A status of 0 stands for no answer at all; any other number came from a server, even a
    // refusal like 404.
    struct Case {
        const char* name;
        std::string url;
        int status;
    };
    const int closedPort = unusedPort();
    const Case cases[] = {
        {"a refusal of the service is an answer", url("/missing"), 404},
        {"nobody listening", "http://127.0.0.1:" + std::to_string(closedPort) + "/x", 0},
        {"not http", "ftp://127.0.0.1/x", 0},
        {"no host", "http:///x", 0},
    };
    std::vector<int> order;
    // Sized before the requests go out, so each callback has its slot to write to.
    std::vector<eng::HttpResponse> answers(std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        eng::HttpRequest r;
        r.url = cases[i].url;
        // Shorter than the five seconds of waitFor, so one request that hangs still leaves time to
        // see its failure.
        r.timeoutSeconds = 2;
        // The index is captured by value: the callback runs after the loop has moved on, when a
        // reference to it would be dangling.
        client.send(r, [&, i](const eng::HttpResponse& a) {
            order.push_back(static_cast<int>(i));
            answers[i] = a;
        });
    }
    waitFor(client, [&] { return order.size() == std::size(cases); });
    // The first request needs a round trip, while the last two have addresses that can be refused
    // at once; even so, a quick failure must not overtake an earlier answer.
    ASSERT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(answers[i].status, cases[i].status) << cases[i].name;
        if (cases[i].status == 0) {
            EXPECT_FALSE(answers[i].error.empty()) << cases[i].name;
        }
    }
}

TEST_F(HttplibClientTest, APeerThatNeverAnswersIsCutOffAtTheTimeLimit) {
    eng::HttplibClient client;
    eng::HttpRequest r;
    r.url = url("/slow");
    // Far below the five seconds of waitFor, and the handler is released only in TearDown, so the
    // limit is the only thing that can end this request in time.
    r.timeoutSeconds = 0.3f;
    std::optional<eng::HttpResponse> got;
    client.send(r, [&](const eng::HttpResponse& a) { got = a; });
    waitFor(client, [&] { return got.has_value(); });
    ASSERT_TRUE(got) << "still waiting long after the limit";
    EXPECT_EQ(got->status, 0);
}

TEST_F(HttplibClientTest, DestroyingTheClientStopsTheRequestInFlightAndRunsNoCallback) {
    bool called = false;
    {
        // The inner scope destroys the client while its request is still open, and the flag lies
        // outside it, so it can be read afterwards.
        eng::HttplibClient client;
        eng::HttpRequest r;
        r.url = url("/slow");
        // Much longer than the test should take: if the destructor waited for the limit instead of
        // stopping the request, the test would hang for a minute.
        r.timeoutSeconds = 60;
        client.send(r, [&](const eng::HttpResponse&) { called = true; });
        // Gives the request time to get under way, so that the destructor meets it in flight and
        // not still waiting to start.
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_FALSE(called);
}

}  // namespace
