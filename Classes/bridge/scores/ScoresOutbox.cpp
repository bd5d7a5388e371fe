/*
 * Keeps each submission as a numbered file and holds no list in memory: the folder is read again
 * at each call that needs it. add() makes room, picks the next number and writes what encode()
 * builds; entries() reads the files back through decode(), deletes those it rejects and returns
 * the rest by age. An entry's file name is its handle for remove().
 */
#include "bridge/scores/ScoresOutbox.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "bridge/scores/ScoresIdentity.h"
#include "engine/Engine.h"
#include "engine/base/AtomicFile.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kMagic = "talvex-submission 2";
constexpr const char* kSuffix = ".sub";
constexpr int kMaxWave = 1000000;

// Names that sort by age: one past the newest.
std::string newName(const std::vector<ScoresOutbox::Entry>& existing) {
    // strtoull stops at the suffix, so "000000000007.sub" reads as 7 and the new file gets 8. An
    // empty folder starts again at 0.
    unsigned long long next = 0;
    for (const auto& e : existing) next = std::max(next, std::strtoull(e.file.c_str(), nullptr, 10) + 1);
    char name[32];
    // The zero padding lets entries() sort by plain text comparison: unpadded, "10" would come
    // before "9".
    std::snprintf(name, sizeof name, "%012llu%s", next, kSuffix);
    return name;
}

}  // namespace

std::string ScoresOutbox::folder() { return eng::Files::writableDir() + kFolder; }

std::string ScoresOutbox::encode(const Entry& entry) {
    // An offline run with counter 3 and wave 41 gets the second line "- 3 41"; the log follows as
    // it is.
    return std::string(kMagic) + "\n" + (entry.run.empty() ? "-" : entry.run) + " " +
           std::to_string(entry.counter) + " " + std::to_string(entry.wave) + "\n" + entry.log;
}

bool ScoresOutbox::decode(const std::string& bytes, Entry& entry) {
    const std::string magic = std::string(kMagic) + "\n";
    if (bytes.rfind(magic, 0) != 0) return false;
    // Only the first line break after the magic ends the header, so the log may contain line
    // breaks of its own.
    const size_t end = bytes.find('\n', magic.size());
    if (end == std::string::npos) return false;
    std::istringstream head(bytes.substr(magic.size(), end - magic.size()));
    std::string run;
    unsigned long long counter = 0;
    long long wave = 0;
    if (!(head >> run >> counter >> wave) || wave < 1 || wave > kMaxWave) return false;
    const bool offline = run == "-";
    // Exactly one origin must be given: an offline run has a counter above 0, a service run has a
    // valid id and counter 0.
    if (offline ? counter == 0 : !ScoresIdentity::isHex(run, ScoresIdentity::kRunDigits) || counter != 0)
        return false;
    entry.run = offline ? "" : run;
    entry.counter = counter;
    entry.wave = static_cast<int>(wave);
    entry.log = bytes.substr(end + 1);
    return !entry.log.empty();
}

std::vector<ScoresOutbox::Entry> ScoresOutbox::entries() {
    std::vector<Entry> out;
    std::error_code ec;
    // With the error code a missing folder gives an empty loop instead of an exception.
    for (const auto& item : fs::directory_iterator(folder(), ec)) {
        const std::string name = item.path().filename().string();
        if (item.path().extension() != kSuffix || !item.is_regular_file(ec)) continue;
        std::ifstream in(item.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        Entry entry;
        entry.file = name;
        if (decode(bytes.str(), entry)) {
            out.push_back(std::move(entry));
        } else {
            // Damaged or half written by an older build: it could never be sent.
            eng::log("Scores: dropping the unreadable submission %s", name.c_str());
            fs::remove(item.path(), ec);
        }
    }
    // The directory is walked in no particular order.
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.file < b.file; });
    return out;
}

// The values are not checked here: a wave below 1, an empty log, or both a run id and a counter
// would be written, then deleted by the next entries().
bool ScoresOutbox::add(const std::string& run, uint64_t counter, int wave, const std::string& log) {
    std::error_code ec;
    // The result is not looked at, since a folder that could not be made shows up as a failed
    // write below.
    fs::create_directories(folder(), ec);
    std::vector<Entry> existing = entries();
    // The oldest go first, so the newest file is still in the list when newName() looks for the
    // highest number.
    while (existing.size() >= kMaxEntries) {
        remove(existing.front().file);
        existing.erase(existing.begin());
    }
    Entry entry{newName(existing), run, counter, wave, log};
    std::string error;
    if (!eng::AtomicFile::write(folder() + "/" + entry.file, encode(entry), error)) {
        eng::log("Scores: cannot keep the submission: %s", error.c_str());
        return false;
    }
    eng::Files::writableChanged();
    return true;
}

void ScoresOutbox::remove(const std::string& file) {
    std::error_code ec;
    // A file that is already gone is no error.
    fs::remove(fs::path(folder()) / file, ec);
    eng::Files::writableChanged();
}
