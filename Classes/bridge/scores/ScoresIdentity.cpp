/*
 * Holds the identity in memory and turns it into two texts: the key-and-value lines of the data
 * file and the one-line code for another device. load() passes the file through parse(), and
 * save() writes what text() builds, so a field added to one of these two needs its counterpart in
 * the other. A ranked run waits in `next`, moves to `started` with nextBegan() and is found again
 * by its seed. nextBegan() and importCode() change memory alone; the caller has to save() for the
 * change to outlast the program.
 */
#include "bridge/scores/ScoresIdentity.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "bridge/scores/PlayerName.h"
#include "engine/Engine.h"
#include "engine/base/AtomicFile.h"
#include "engine/runlog/Checksum.h"

namespace {

constexpr const char* kCodePrefix = "TALVEX-";
constexpr size_t kCheckDigits = 8;
constexpr size_t kSeedDigits = 16;

std::string filePath() { return eng::Files::writableDir() + ScoresIdentity::kFileName; }

std::string checkOf(const std::string& player, const std::string& secret) {
    char text[kCheckDigits + 1];
    // The low 32 bits of the hash, padded to 8 digits: importCode() accepts one exact length, so
    // an unpadded small value would make a good code fail.
    std::snprintf(text, sizeof text, "%08llx",
                  static_cast<unsigned long long>(eng::fnv1a64(player + "/" + secret) & 0xffffffffull));
    return text;
}

// "RUN - SEED" for a run the service started, "- COUNTER SEED" for one seeded offline.
std::string runText(const ScoresIdentity::RankedRun& r) {
    char seed[kSeedDigits + 1];
    // Written with all 16 digits because parseRun() refuses any other length: counter 3 with seed
    // 0xab becomes "- 3 00000000000000ab".
    std::snprintf(seed, sizeof seed, "%016llx", static_cast<unsigned long long>(r.seed));
    return (r.run.empty() ? "-" : r.run) + " " + (r.run.empty() ? std::to_string(r.counter) : "-") + " " +
           seed;
}

bool parseRun(const std::string& text, ScoresIdentity::RankedRun& r) {
    std::istringstream in(text);
    std::string run, counter, seed;
    if (!(in >> run >> counter >> seed) || seed.size() != kSeedDigits) return false;
    if (run != "-" && !ScoresIdentity::isHex(run, ScoresIdentity::kRunDigits)) return false;
    r.run = run == "-" ? "" : run;
    r.counter = run == "-" ? std::strtoull(counter.c_str(), nullptr, 10) : 0;
    r.seed = std::strtoull(seed.c_str(), nullptr, 16);
    // Seed 0 means no run is set, and a run without an id needs a counter above 0. `r` is already
    // filled in at this point, so it counts only when the result is true.
    return r.seed != 0 && (!r.run.empty() || r.counter > 0);
}

}  // namespace

void ScoresIdentity::nextBegan() {
    // With nothing waiting the call does nothing, so calling twice does not record a run twice.
    if (!next.isSet()) return;
    started.push_back(next);
    // One run joins per call, so dropping one is enough to hold the limit.
    if (started.size() > kMaxStarted) started.erase(started.begin());
    next = {};
}

const ScoresIdentity::RankedRun* ScoresIdentity::runOfSeed(uint64_t s) const {
    // An unset `next` has seed 0 too and would match below.
    if (s == 0) return nullptr;
    // Newest first, so of two runs with the same seed the later is found. The result points into
    // `started` or at `next`: do not keep it across nextBegan() or importCode().
    for (auto it = started.rbegin(); it != started.rend(); ++it)
        if (it->seed == s) return &*it;
    return next.seed == s ? &next : nullptr;
}

bool ScoresIdentity::isHex(const std::string& text, size_t digits) {
    if (text.size() != digits) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string ScoresIdentity::shownName() const { return name.empty() ? PlayerName::generated(player) : name; }

ScoresIdentity ScoresIdentity::parse(const std::string& text) {
    ScoresIdentity id;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Only the first space splits the line, so a value keeps its own spaces, as the three
        // words of a run need.
        const size_t space = line.find(' ');
        const std::string key = line.substr(0, space);
        const std::string value = space == std::string::npos ? std::string() : line.substr(space + 1);
        // A line with an unknown key, or with a value that fails its test, matches no branch below
        // and is skipped; the rest of the file still counts.
        std::string why;
        if (key == "player" && isHex(value, kPlayerDigits)) {
            id.player = value;
        } else if (key == "secret" && isHex(value, kSecretDigits)) {
            id.secret = value;
        } else if (key == "name" && PlayerName::accept(value, why) == value) {
            id.name = value;
        } else if (key == "named") {
            id.nameSent = value == "1";
        } else if (key == "queued") {
            id.queuedWave = std::max(0, std::atoi(value.c_str()));
        } else if (key == "consent") {
            id.consented = value == "1";
        } else if (key == "counter") {
            id.offlineCounter = std::strtoull(value.c_str(), nullptr, 10);
        } else if (RankedRun r; (key == "next" || key == "started") && parseRun(value, r)) {
            // A later "next" line replaces an earlier one, while "started" lines past the limit
            // are dropped.
            if (key == "next") id.next = r;
            if (key == "started" && id.started.size() < kMaxStarted) id.started.push_back(r);
        }
    }
    // Half an identity is none: the service would refuse it.
    if (id.player.empty() || id.secret.empty()) {
        // The name, the consent and the offline counter stay as read.
        id.player.clear();
        id.secret.clear();
        id.next = {};
        id.started.clear();
    }
    return id;
}

std::string ScoresIdentity::text() const {
    std::ostringstream out;
    if (hasIdentity()) out << "player " << player << "\nsecret " << secret << "\n";
    if (!name.empty()) out << "name " << name << "\nnamed " << (nameSent ? 1 : 0) << "\n";
    out << "consent " << (consented ? 1 : 0) << "\n";
    if (queuedWave > 0) out << "queued " << queuedWave << "\n";
    if (offlineCounter > 0) out << "counter " << offlineCounter << "\n";
    if (next.isSet()) out << "next " << runText(next) << "\n";
    for (const RankedRun& r : started) out << "started " << runText(r) << "\n";
    return out.str();
}

ScoresIdentity ScoresIdentity::load() {
    std::ifstream in(filePath(), std::ios::binary);
    std::ostringstream text;
    // A missing file yields no bytes, and parse() turns empty text into a default record.
    text << in.rdbuf();
    return parse(text.str());
}

bool ScoresIdentity::save() const {
    std::string error;
    if (!eng::AtomicFile::write(filePath(), text(), error, eng::AtomicFile::Sync::ToDisk,
                                eng::AtomicFile::Readers::Owner)) {
        eng::log("Scores identity: %s", error.c_str());
        return false;
    }
    eng::Files::writableChanged();
    return true;
}

std::string ScoresIdentity::exportCode() const {
    if (!hasIdentity()) return "";
    return kCodePrefix + player + "-" + secret + "-" + checkOf(player, secret);
}

// Works on copies until every test has passed, so a refused code leaves the present identity
// untouched.
bool ScoresIdentity::importCode(const std::string& raw) {
    std::string code;
    // Blanks and line breaks picked up while copying the code do not matter.
    for (char c : raw)
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t') code += c;
    const std::string prefix = kCodePrefix;
    // 7 + 32 + 1 + 64 + 1 + 8 = 113 characters. Requiring exactly that keeps the cuts and indexes
    // below in range.
    const size_t length = prefix.size() + kPlayerDigits + 1 + kSecretDigits + 1 + kCheckDigits;
    if (code.size() != length || code.rfind(prefix, 0) != 0) return false;
    const std::string p = code.substr(prefix.size(), kPlayerDigits);
    const std::string s = code.substr(prefix.size() + kPlayerDigits + 1, kSecretDigits);
    const std::string check = code.substr(length - kCheckDigits);
    // The two dashes after the prefix, at positions 39 and 104.
    if (code[prefix.size() + kPlayerDigits] != '-' || code[length - kCheckDigits - 1] != '-') return false;
    if (!isHex(p, kPlayerDigits) || !isHex(s, kSecretDigits) || check != checkOf(p, s)) return false;
    player = p;
    secret = s;
    // The name and the next run belong to the identity left behind.
    name.clear();
    nameSent = false;
    next = {};
    started.clear();
    // Offline seeds derive from the id, so the count starts afresh with a new one. `consented` is
    // not reset.
    offlineCounter = 0;
    queuedWave = 0;
    return true;
}
