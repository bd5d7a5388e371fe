/*
 * Runs a ScoresService inside the test process and talks to it over real loopback HTTP. Each
 * request goes through get, post or del, which turn the response into an Answer; the helpers above
 * them create an identity, start a run on it, submit its log and poll for the verdict, in that
 * order. The service reads its time from an atomic that the test can move while workers run.
 */
#include "server/ScoresTestService.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

ScoresTestService::ScoresTestService(const Adjust& adjust) : dataDir_(dir_.file("data")) {
    ScoresConfig c;
    c.dataDir = dataDir_;
    // The service keeps calling back into this object, so the object must stay at its address for
    // as long as the service runs.
    c.now = [this] { return now_.load(); };
    c.workers = 1;
    // Limits far off unless a test sets them.
    c.addressBurst = c.playerBurst = 100000;
    // Runs after the defaults, so whatever a test sets wins, and before the service is built from
    // the config.
    if (adjust) adjust(c);
    service_ = std::make_unique<ScoresService>(c);
    std::string why;
    EXPECT_TRUE(service_->start(why)) << why;
}

// Stopping in the destructor's body comes before any member is destroyed, so the clock and the
// scratch folder still exist while the service winds down.
ScoresTestService::~ScoresTestService() { service_->stop(); }

namespace {

// No response at all leaves status 0, which matches no HTTP status. A body that is not JSON
// becomes null, so callers only have to check is_object() before value().
Answer answer(const httplib::Result& r) {
    Answer a;
    if (!r) return a;
    a.status = r->status;
    a.body = r->body;
    a.json = nlohmann::json::parse(r->body, nullptr, false);
    if (a.json.is_discarded()) a.json = nullptr;
    return a;
}

httplib::Headers headersOf(const std::map<std::string, std::string>& h) { return {h.begin(), h.end()}; }

}  // namespace

Answer ScoresTestService::get(const std::string& path, const std::map<std::string, std::string>& headers) {
    httplib::Client client("127.0.0.1", service_->port());
    return answer(client.Get(path.c_str(), headersOf(headers)));
}

Answer ScoresTestService::post(const std::string& path, const std::string& body,
                               const std::map<std::string, std::string>& headers) {
    httplib::Client client("127.0.0.1", service_->port());
    return answer(client.Post(path.c_str(), headersOf(headers), body, "application/octet-stream"));
}

Answer ScoresTestService::del(const std::string& path, const std::map<std::string, std::string>& headers) {
    httplib::Client client("127.0.0.1", service_->port());
    return answer(client.Delete(path.c_str(), headersOf(headers)));
}

std::map<std::string, std::string> ScoresTestService::auth(const Identity& who) {
    return {{"X-Talvex-Player", who.player}, {"Authorization", "Bearer " + who.secret}};
}

Identity ScoresTestService::identity() {
    const Answer a = post("/v1/identities", "");
    EXPECT_EQ(a.status, 201) << a.body;
    // EXPECT_EQ records the failure but carries on, and at() would throw on an error body without
    // these keys.
    if (a.status != 201) return {};
    return {a.json.at("player"), a.json.at("secret")};
}

std::string ScoresTestService::startRun(const Identity& who, uint64_t* seed) {
    const Answer a = post("/v1/runs", "", auth(who));
    EXPECT_EQ(a.status, 201) << a.body;
    if (a.status != 201) return {};
    // The service sends the seed as hexadecimal text: "ff" becomes 255.
    if (seed != nullptr) *seed = std::stoull(a.json.at("seed").get<std::string>(), nullptr, 16);
    return a.json.at("run");
}

Answer ScoresTestService::judged(const std::string& run) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    for (;;) {
        Answer a = get("/v1/runs/" + run);
        const std::string state = a.json.is_object() ? a.json.value("state", "") : "";
        // The deadline is checked after a request, so at least one answer is always returned, and
        // on timeout it is the latest one. Callers must still check the state.
        if (state == "verified" || state == "failed" || std::chrono::steady_clock::now() > deadline) return a;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// `nameQuery` is appended as it stands, so it needs its own "&" and any escaping: wave 5 with
// "&name=Ann" gives "?wave=5&name=Ann".
Answer ScoresTestService::submit(const Identity& who, const std::string& run, const std::string& log,
                                 int64_t wave, const std::string& nameQuery) {
    return post("/v1/runs/" + run + "/log?wave=" + std::to_string(wave) + nameQuery, log, auth(who));
}
