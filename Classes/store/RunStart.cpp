/*
 * Turns a session's start into text and back, and rebuilds the store that text describes. The
 * first line selects the form, a seed or two stream states follow from it, and the store's state
 * line comes last. decode() walks the text with nextLine() and accepts it only if nothing is left
 * over. makeStore() works on the current UserData, so the caller must have its own store and
 * folder in place.
 */
#include "store/RunStart.h"

#include <charconv>
#include <variant>

#include "engine/runlog/Checksum.h"
#include "store/StoreJournal.h"
#include "store/UserData.h"

namespace {

constexpr const char* kLaunchSeed = "launch seed ";
constexpr const char* kLaunchState = "launch state";
constexpr const char* kRunHidden = "run hidden ";

bool startsWith(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

// The line at `at` (without its break), moving `at` past it; false when no line is left.
bool nextLine(const std::string& text, size_t& at, std::string& line) {
    // Equal to the size is still a line, an empty one after a final break. Past the size means the
    // last line, which had no break, has been taken.
    if (at > text.size()) return false;
    const size_t end = text.find('\n', at);
    line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? text.size() + 1 : end + 1;
    return true;
}

// The whole text must be a number that fits 32 bits: "12x", "-1", an empty string and 4294967296
// are all refused.
bool readSeed(const std::string& digits, uint32_t& out) {
    const char* end = digits.data() + digits.size();
    auto [last, error] = std::from_chars(digits.data(), end, out);
    return !digits.empty() && error == std::errc() && last == end;
}

}  // namespace

std::string RunStart::encode() const {
    // An empty generator is what marks a launch named by its seed; seedStreams() makes the same
    // test.
    if (from == From::Launch && generator.empty()) return kLaunchSeed + std::to_string(seed) + "\n" + store;
    const std::string streams = generator + "\n" + cosmetic + "\n" + store;
    if (from == From::Launch) return std::string(kLaunchState) + "\n" + streams;
    return kRunHidden + std::string(hidden ? "1" : "0") + "\n" + streams;
}

bool RunStart::decode(const std::string& text, RunStart& out) {
    // Filled in separately and moved to `out` at the end, so a failure halfway leaves `out` as it
    // was.
    RunStart read;
    size_t at = 0;
    std::string head;
    if (!nextLine(text, at, head)) return false;
    if (startsWith(head, kLaunchSeed)) {
        if (!readSeed(head.substr(std::string(kLaunchSeed).size()), read.seed)) return false;
    } else if (head == kLaunchState || head == std::string(kRunHidden) + "0" ||
               head == std::string(kRunHidden) + "1") {
        if (head != kLaunchState) {
            read.from = From::Run;
            read.hidden = head.back() == '1';
        }
        if (!nextLine(text, at, read.generator) || read.generator.empty() ||
            !nextLine(text, at, read.cosmetic) || read.cosmetic.empty())
            return false;
    } else {
        return false;
    }
    // The store line must end the text without a break. "launch seed 7\nX" has 15 characters and
    // leaves `at` at 16, so it passes; with a break after X the size is 16 too, and it is refused.
    if (!nextLine(text, at, read.store) || at <= text.size() || read.store.empty()) return false;
    out = std::move(read);
    return true;
}

uint64_t RunStart::runSeedOf(const eng::RunLog& log) {
    if (log.sessions.empty()) return 0;
    const eng::LogSession& first = log.sessions.front();
    // Zero means no seed from outside. The fallback hashes the encoded start text, so it gives the
    // same value in each later session of the log.
    return first.externalSeed != 0 ? first.externalSeed : eng::fnv1a64(first.start);
}

uint64_t RunStart::lastStoreDigest(const eng::RunLog& log) {
    if (log.sessions.empty()) return 0;
    const auto& records = log.sessions.back().records;
    // Walks backwards, so the first checkpoint met is the session's latest.
    for (auto it = records.rbegin(); it != records.rend(); ++it)
        if (const auto* check = std::get_if<eng::Checkpoint>(&*it)) return check->storeDigest;
    return 0;
}

bool RunStart::makeStore(const std::string& storeLine) {
    UserData* store = UserData::getInstance();
    store->generateSystemData();
    store->generateGameRecordDataTable();
    sqlite3* db = store->sqlistOpen();
    const bool applied = db != nullptr && StoreJournal::applyStateLine(db, storeLine);
    const std::string made = db != nullptr ? StoreJournal::stateLine(db) : "";
    store->sqlistClose(db);
    // Applying the line is not enough: the store is written out again and must give the same text,
    // which catches a line this build takes in but would record differently.
    return applied && made == storeLine;
}
