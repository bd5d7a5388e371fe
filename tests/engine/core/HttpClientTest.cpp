// The engine's HTTP client seam: without a backend's client every request fails as "no network",
// always later, from the director's frame, and never from inside send().
#include <gtest/gtest.h>

#include <memory>

#include "engine/Engine.h"

namespace {

TEST(NullHttpClientTest, AnswersNoNetworkAtTheNextFrameNeverInsideSend) {
    eng::HttpClient::install(nullptr);
    eng::HttpClient& client = eng::HttpClient::get();
    int calls = 0;
    eng::HttpResponse seen;
    seen.status = -1;
    eng::HttpRequest r;
    r.url = "http://127.0.0.1:9/v1/top";
    client.send(r, [&](const eng::HttpResponse& a) {
        ++calls;
        seen = a;
    });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(client.pending(), 1u);
    eng::Director::get().mainLoop(1.0f / 60);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen.status, 0);
    EXPECT_EQ(seen.error, eng::NullHttpClient::kNoNetwork);
    EXPECT_EQ(client.pending(), 0u);
    eng::Director::get().mainLoop(1.0f / 60);
    EXPECT_EQ(calls, 1) << "an answer is delivered once";
}

TEST(NullHttpClientTest, ACallbackThatSendsAgainIsAnsweredAtTheFrameAfter) {
    eng::HttpClient::install(nullptr);
    int first = 0, second = 0;
    eng::HttpClient::get().send({}, [&](const eng::HttpResponse&) {
        ++first;
        eng::HttpClient::get().send({}, [&](const eng::HttpResponse&) { ++second; });
    });
    eng::Director::get().mainLoop(1.0f / 60);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    eng::Director::get().mainLoop(1.0f / 60);
    EXPECT_EQ(second, 1);
}

}  // namespace
