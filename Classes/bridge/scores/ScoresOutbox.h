// The submissions waiting for the scores service: each the run it was started as (the service's run
// id, or the offline counter its seed came from), the wave it claims and the run's log, one file each in a
// folder of the data folder, so that a submission made offline survives a relaunch (and, in the browser, an
// update of the site: the folder is the saved storage, not the site's cache) and goes out when the service
// answers again. Oldest first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ScoresOutbox {
public:
    static constexpr const char* kFolder = "scores-outbox";
    // Kept at most; a new one past it pushes out the oldest (a lower wave of the same player).
    static constexpr size_t kMaxEntries = 8;

    struct Entry {
        std::string file;      // the entry's name in the folder
        std::string run;       // empty for a run seeded offline
        uint64_t counter = 0;  // its offline counter
        int wave = 0;
        std::string log;
    };

    // Keeps a submission; false when it could not be written.
    static bool add(const std::string& run, uint64_t counter, int wave, const std::string& log);
    static std::vector<Entry> entries();
    static void remove(const std::string& file);

    static std::string encode(const Entry& entry);
    static bool decode(const std::string& bytes, Entry& entry);

private:
    static std::string folder();
};
