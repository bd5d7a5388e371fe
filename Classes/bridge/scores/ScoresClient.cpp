/*
 * Takes ranked runs from seed to submission. ensureRun obtains a seed ahead of time, armNextRun
 * hands it to ExternalSeed, and a timer notices when the game has taken it and prepares the next.
 * submit finds the run again by the seed in its log and queues the log, and flush sends the queue
 * one request at a time. Flags for the identity, the run and the sending keep a second request of
 * the same kind from starting while one is under way. The stored identity has to be loaded before
 * it is changed or saved, so the public calls that need it run resume first.
 */
#include "bridge/scores/ScoresClient.h"

#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>

#include "bridge/scores/ScoresAddress.h"
#include "bridge/scores/ScoresOutbox.h"
#include "engine/runlog/OfflineSeed.h"
#include "engine/runlog/RunLogReader.h"
#include "store/ExternalSeed.h"
#include "store/UserData.h"

namespace {

using nlohmann::json;

constexpr const char* kRetryTimer = "scores_retry";
constexpr const char* kWatchTimer = "scores_runs";
// How often the client looks whether the next run has begun and taken its seed.
constexpr float kWatchSeconds = 0.5f;
constexpr const char* kLogType = "application/octet-stream";
constexpr int kCreated = 201;
constexpr int kAccepted = 202;
constexpr int kOk = 200;
constexpr int kTooMany = 429;
constexpr int kServerError = 500;
constexpr size_t kSeedDigits = 16;

// Without exceptions, a malformed body gives a discarded value, which is no object; text, number
// and entriesOf then return their empty defaults.
json parsed(const std::string& body) { return json::parse(body, nullptr, false); }

std::string text(const json& j, const char* key) {
    auto it = j.is_object() ? j.find(key) : j.end();
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A missing key and a value that is no integer both give 0, which entriesOf and Board read as no
// rank.
int number(const json& j, const char* key) {
    auto it = j.is_object() ? j.find(key) : j.end();
    return it != j.end() && it->is_number_integer() ? it->get<int>() : 0;
}

// Worth trying again later: no answer, the service busy or failing. Anything else it refused for good.
bool transient(int status) { return status == 0 || status == kTooMany || status >= kServerError; }

// A name of letters, digits, space, '_' and '-' needs only its spaces escaped in a query.
std::string queryName(const std::string& name) {
    std::string out;
    for (char c : name) out += c == ' ' ? std::string("%20") : std::string(1, c);
    return out;
}

// A 404 with {"error":"gone"} reads "404 gone"; with no answer at all, the HTTP client's own error
// text is used.
std::string refusal(const eng::HttpResponse& r) {
    if (r.status == 0) return r.error;
    const json j = parsed(r.body);
    const std::string code = text(j, "error");
    return std::to_string(r.status) + (code.empty() ? "" : " " + code);
}

std::vector<ScoresClient::Entry> entriesOf(const json& j) {
    std::vector<ScoresClient::Entry> out;
    auto it = j.is_object() ? j.find("entries") : j.end();
    if (it == j.end() || !it->is_array()) return out;
    for (const json& e : *it) {
        ScoresClient::Entry entry{number(e, "rank"), text(e, "run"), text(e, "player"), text(e, "name"),
                                  number(e, "wave")};
        // Leaves out an entry without a positive rank or a well-formed run id; fetchLog would
        // refuse that id anyway.
        if (entry.rank > 0 && ScoresIdentity::isHex(entry.run, ScoresIdentity::kRunDigits))
            out.push_back(std::move(entry));
    }
    return out;
}

const char* periodName(ScoresClient::Period p) { return p == ScoresClient::Period::Week ? "week" : "all"; }

}  // namespace

ScoresClient& ScoresClient::get() {
    static auto* client = new ScoresClient;
    return *client;
}

bool ScoresClient::enabled() { return ScoresAddress::isSet(); }

void ScoresClient::reset() {
    id_ = ScoresIdentity();
    loaded_ = makingIdentity_ = askingRun_ = sending_ = false;
    waitingForIdentity_.clear();
    if (timerOwner_) timerOwner_->unscheduleAll();
    ExternalSeed::setForNextRun(0);
}

void ScoresClient::resume() {
    if (!enabled()) return;
    id_ = ScoresIdentity::load();
    loaded_ = true;
    // A prepared run read back from storage is armed at once, and ensureRun then asks for nothing;
    // it asks only when none was stored.
    armNextRun();
    ensureRun();
    flush();
}

void ScoresClient::armNextRun() {
    if (!id_.consented || !id_.next.isSet()) return;
    ExternalSeed::setForNextRun(id_.next.seed);
    timerOwner()->schedule(kWatchTimer, kWatchSeconds, [this](float) { noticeRunBegan(); });
}

void ScoresClient::noticeRunBegan() {
    // As long as the pending seed is still the prepared one, the game has not taken it.
    if (!id_.next.isSet() || ExternalSeed::pending() == id_.next.seed) return;
    // This has to come before ensureRun, which returns at once while a next run is set.
    id_.nextBegan();
    id_.save();
    timerOwner()->unschedule(kWatchTimer);
    ensureRun();
}

eng::Node* ScoresClient::timerOwner() {
    if (!timerOwner_) timerOwner_ = eng::create<eng::Node>();
    // Attached on first use, and again after a director reset empties the persistent root.
    if (timerOwner_->parent() == nullptr) eng::Director::get().persistentRoot()->addChild(timerOwner_.get());
    return timerOwner_.get();
}

// May be called again after consent: nothing is saved twice, and the two calls below return when
// there is nothing to do.
void ScoresClient::agree() {
    if (!loaded_) resume();
    if (!id_.consented) {
        id_.consented = true;
        id_.save();
    }
    ensureRun();
    flush();
}

void ScoresClient::chooseName(const std::string& name) {
    if (!loaded_) resume();
    id_.name = name;
    // A cleared flag makes sendNext attach the name to the next submission.
    id_.nameSent = false;
    id_.save();
}

bool ScoresClient::importCode(const std::string& code) {
    if (!loaded_) resume();
    // The code is read into a copy, so one that does not read leaves the identity in use
    // untouched.
    ScoresIdentity next = id_;
    if (!next.importCode(code)) return false;
    id_ = next;
    // The seed armed so far was prepared under the identity just replaced.
    ExternalSeed::setForNextRun(0);
    if (!id_.save()) return false;
    ensureRun();
    return true;
}

// Authenticated requests carry the id and the secret, so they are made only once ensureIdentity
// has reported true.
eng::HttpRequest ScoresClient::request(const std::string& method, const std::string& path,
                                       bool authenticated) const {
    eng::HttpRequest r;
    r.method = method;
    r.url = ScoresAddress::of(path);
    r.timeoutSeconds = kRequestSeconds;
    if (authenticated) {
        r.headers.emplace_back("X-Talvex-Player", id_.player);
        r.headers.emplace_back("Authorization", "Bearer " + id_.secret);
    }
    return r;
}

// `then` may run before this returns, when an identity exists or none can be made; otherwise it
// runs when the answer arrives. Callers that come in the meantime join the list and share the one
// request.
void ScoresClient::ensureIdentity(const std::function<void(bool)>& then) {
    if (id_.hasIdentity()) return then(true);
    if (!id_.consented || !enabled()) return then(false);
    waitingForIdentity_.push_back(then);
    if (makingIdentity_) return;
    makingIdentity_ = true;
    eng::HttpClient::get().send(request("POST", "/v1/identities", false), [this](const eng::HttpResponse& r) {
        makingIdentity_ = false;
        const json j = parsed(r.body);
        const std::string player = text(j, "player"), secret = text(j, "secret");
        // Both values must have the exact form before either is stored, so half an identity is
        // never kept.
        const bool made = r.status == kCreated &&
                          ScoresIdentity::isHex(player, ScoresIdentity::kPlayerDigits) &&
                          ScoresIdentity::isHex(secret, ScoresIdentity::kSecretDigits);
        if (made) {
            id_.player = player;
            id_.secret = secret;
            id_.save();
        } else {
            eng::log("Scores: no identity made (%s)", refusal(r).c_str());
        }
        std::vector<std::function<void(bool)>> waiting;
        // The list is emptied before the callbacks run, since one of them may call ensureIdentity
        // again and add to it during the loop.
        waiting.swap(waitingForIdentity_);
        for (auto& w : waiting) w(made);
    });
}

void ScoresClient::ensureRun() {
    if (!enabled() || !id_.consented || id_.next.isSet() || askingRun_) return;
    // Set before ensureIdentity, which may call back at once with false; set afterwards, the flag
    // would stay on and block later attempts.
    askingRun_ = true;
    ensureIdentity([this](bool ok) {
        if (!ok) {
            askingRun_ = false;
            return;
        }
        eng::HttpClient::get().send(request("POST", "/v1/runs", true), [this](const eng::HttpResponse& r) {
            askingRun_ = false;
            const json j = parsed(r.body);
            const std::string run = text(j, "run"), seed = text(j, "seed");
            ScoresIdentity::RankedRun next;
            if (r.status == kCreated && ScoresIdentity::isHex(run, ScoresIdentity::kRunDigits) &&
                seed.size() == kSeedDigits) {
                next.run = run;
                // The 16 hex digits fill the 64-bit seed exactly.
                next.seed = std::strtoull(seed.c_str(), nullptr, 16);
            } else if (transient(r.status)) {
                // Out of reach: the run is seeded from the identity and a counter instead, kept before
                // it is used so that no counter ever seeds two runs.
                next.counter = ++id_.offlineCounter;
                next.seed = eng::OfflineSeed::derive(id_.player, next.counter);
            } else {
                eng::log("Scores: no ranked run started (%s)", refusal(r).c_str());
                return;
            }
            // 0 is not used as a seed; it is also what strtoull returns for text that does not
            // begin with a number.
            if (next.seed == 0) return;
            id_.next = next;
            // Armed only once stored: a run played on an unsaved seed could not be matched to its
            // log after a restart.
            if (id_.save()) armNextRun();
        });
    });
}

void ScoresClient::submit(int wave) {
    if (!enabled()) return;
    if (!loaded_) resume();
    // Only a wave above the highest one queued goes on: after 12, another 12 is dropped and 13 is
    // taken.
    if (!id_.consented || wave <= id_.queuedWave) return;
    // The timer looks only twice a second, so the run may not be noted as begun yet; this catches
    // up before its seed is looked up.
    noticeRunBegan();
    const std::string log = UserData::getInstance()->readRunLog(RunLogTable::kBest);
    eng::RunLog read;
    std::string why;
    if (log.empty() || !eng::RunLogReader::read(log, read, why) || read.sessions.empty()) {
        eng::log("Scores: wave %d is not sent, its run has no log", wave);
        return;
    }
    // A log may hold several sessions; the seed of the first one identifies the run.
    const ScoresIdentity::RankedRun* ranked = id_.runOfSeed(read.sessions.front().externalSeed);
    if (ranked == nullptr) {
        eng::log("Scores: wave %d is not sent, its run was not a ranked run of this identity", wave);
        return;
    }
    if (!ScoresOutbox::add(ranked->run, ranked->counter, wave, log)) return;
    // Raised only after the outbox took the log, so a failed add leaves the same wave free to be
    // submitted again.
    id_.queuedWave = wave;
    id_.save();
    flush();
}

void ScoresClient::flush() {
    if (!enabled() || !id_.consented || sending_ || ScoresOutbox::entries().empty()) return;
    // Stays set through the whole chain of sendNext calls, and is cleared when the queue is empty,
    // no identity can be had or the service does not answer.
    sending_ = true;
    ensureIdentity([this](bool ok) {
        if (!ok) {
            sending_ = false;
            retryLater();
            return;
        }
        sendNext();
    });
}

void ScoresClient::sendNext() {
    const std::vector<ScoresOutbox::Entry> waiting = ScoresOutbox::entries();
    if (waiting.empty()) {
        sending_ = false;
        return;
    }
    // `e` points into a list that is gone by the time the answer comes, so the callback below
    // takes its own copies of the file name and the wave.
    const ScoresOutbox::Entry& e = waiting.front();
    const bool withName = !id_.name.empty() && !id_.nameSent;
    // An offline run with counter 5 and wave 13 gives "/v1/offline-runs/5/log?wave=13"; a run of
    // the service has its id in the path instead.
    std::string path =
        (e.run.empty() ? "/v1/offline-runs/" + std::to_string(e.counter) : "/v1/runs/" + e.run) +
        "/log?wave=" + std::to_string(e.wave);
    if (withName) path += "&name=" + queryName(id_.name);
    eng::HttpRequest r = request("POST", path, true);
    r.body = e.log;
    r.contentType = kLogType;
    const std::string file = e.file;
    eng::HttpClient::get().send(
        std::move(r), [this, file, withName, wave = e.wave](const eng::HttpResponse& a) {
            // The entry stays in the outbox, still first in line for the retry.
            if (transient(a.status)) {
                sending_ = false;
                retryLater();
                return;
            }
            if (a.status == kAccepted || a.status == kOk) {
                if (withName) {
                    // Marked only on acceptance, so after a refusal the next submission carries
                    // the name again.
                    id_.nameSent = true;
                    id_.save();
                }
            } else {
                eng::log("Scores: the service refused wave %d (%s)", wave, refusal(a).c_str());
            }
            // A refused entry is removed like an accepted one; left at the front, it would hold up
            // those behind it.
            ScoresOutbox::remove(file);
            sendNext();
        });
}

void ScoresClient::retryLater() {
    // ensureRun comes along because an attempt that failed for want of an identity has left no
    // next run prepared.
    timerOwner()->scheduleOnce(kRetryTimer, kRetrySeconds, [this] {
        ensureRun();
        flush();
    });
}

// Asks for the top list first and for the player's own rank after it, then calls `done` once with
// both. The shared `top` keeps the first answer alive until the second is in.
void ScoresClient::fetchBoard(Period period, BoardDone done) {
    if (!loaded_) resume();
    const std::string query = std::string("?period=") + periodName(period);
    auto top = std::make_shared<eng::HttpResponse>();
    auto finish = [top, done](const eng::HttpResponse& rank) {
        // A failed rank request counts as an empty body, so the board still arrives, with rank 0
        // and nobody around; only a failed top list sets `error`.
        Board board = parseBoard(top->body, rank.status == kOk ? rank.body : std::string());
        if (top->status != kOk) board.error = refusal(*top);
        done(board);
    };
    eng::HttpClient::get().send(
        request("GET", "/v1/top" + query + "&count=" + std::to_string(kTopCount), false),
        [this, top, query, finish](const eng::HttpResponse& r) {
            *top = r;
            // With no top list or no identity there is no rank to ask for, so the board is
            // finished with a blank second answer.
            if (r.status != kOk || !id_.hasIdentity()) return finish(eng::HttpResponse{});
            eng::HttpClient::get().send(
                request("GET",
                        "/v1/players/" + id_.player + "/rank" + query + "&reach=" + std::to_string(kReach),
                        false),
                finish);
        });
}

ScoresClient::Board ScoresClient::parseBoard(const std::string& topBody, const std::string& rankBody) {
    Board board;
    const json top = parsed(topBody);
    board.week = text(top, "week");
    board.top = entriesOf(top);
    const json rank = parsed(rankBody);
    board.rank = number(rank, "rank");
    board.around = entriesOf(rank);
    return board;
}

// The id becomes part of the path, so a malformed one is answered at once without a request. When
// `ok` is false after a request, the text is whatever body came back, so callers must look at `ok`
// first.
void ScoresClient::fetchLog(const std::string& run, LogDone done) {
    if (!ScoresIdentity::isHex(run, ScoresIdentity::kRunDigits)) return done(false, "");
    eng::HttpClient::get().send(request("GET", "/v1/runs/" + run + "/log", false),
                                [done](const eng::HttpResponse& r) { done(r.status == kOk, r.body); });
}
