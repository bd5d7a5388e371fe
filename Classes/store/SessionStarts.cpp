/*
 * Checks that a log's sessions form one continuous run and prepares the store for each. read()
 * decodes the starts and tests what the log alone can show. prepare() then runs before each
 * session is launched: it builds the store for the first, and for a later one compares the store
 * the replay left with the one recorded. seedStreams() sets the generators from the same start.
 * read() must come first, since prepare() uses the log pointer and the starts it stores.
 */
#include "store/SessionStarts.h"

#include "engine/core/Random.h"
#include "engine/runlog/Checksum.h"
#include "engine/runlog/RunSeed.h"
#include "store/StoreJournal.h"
#include "store/UserData.h"

// Counts from 1 for people: index 0 is "session 1".
std::string SessionStarts::sessionName(size_t index) { return "session " + std::to_string(index + 1); }

std::string SessionStarts::storeLineNow() {
    UserData* store = UserData::getInstance();
    sqlite3* db = store->sqlistOpen();
    std::string line = db != nullptr ? StoreJournal::stateLine(db) : "";
    store->sqlistClose(db);
    return line;
}

uint64_t SessionStarts::storeDigestNow() {
    UserData* store = UserData::getInstance();
    sqlite3* db = store->sqlistOpen();
    const uint64_t digest = UserData::storeDigest(db);
    store->sqlistClose(db);
    return digest;
}

bool SessionStarts::read(const eng::RunLog& log, std::string& why) {
    // Only the address is kept, so the log must outlive this object.
    log_ = &log;
    starts_.assign(log.sessions.size(), RunStart());
    for (size_t i = 0; i < log.sessions.size(); ++i) {
        if (!RunStart::decode(log.sessions[i].start, starts_[i])) {
            why = "a starting state this game cannot hold: " + sessionName(i) + "'s is no start it writes";
            return false;
        }
    }
    // A log with no sessions passes here, and the caller has to test for it, as WatchWorld::open()
    // does.
    if (starts_.empty()) return true;
    const RunStart& first = starts_.front();
    const uint64_t external = log.sessions.front().externalSeed;
    // The game gives a run its seed from outside as the run begins, and a log of such a run begins
    // there; one that resumes a run it never began would bring whatever that run had, under the seed.
    if (external != 0 && first.from != RunStart::From::Run) {
        why = "a starting state the seed from outside does not give: " + sessionName(0) +
              " resumes a run instead of beginning it";
        return false;
    }
    // The recorded generator state has to follow from the outside seed and the first store, so it
    // is derived again and compared. Without a seed from outside there is nothing to derive it
    // from, and the state is taken as recorded.
    if (first.from == RunStart::From::Run && external != 0 &&
        first.generator !=
            eng::Random::gameplayStateFor(eng::RunSeed::gameplay(external, eng::fnv1a64(first.store)))) {
        why = "a starting state the seed from outside does not give: " + sessionName(0) +
              "'s generator is not the one its seed draws";
        return false;
    }
    for (size_t i = 1; i < starts_.size(); ++i) {
        if (starts_[i].from != RunStart::From::Launch) {
            why = sessionName(i) + " does not start where " + sessionName(i - 1) +
                  " ended: it begins a new run inside the run's log";
            return false;
        }
    }
    return true;
}

// Changes the store only for index 0; a later session must find it just as the replay left it,
// apart from the table setup both go through.
bool SessionStarts::prepare(size_t index, bool runEnded, std::string& why) const {
    const RunStart& start = starts_[index];
    UserData* store = UserData::getInstance();
    store->generateSystemData();
    store->generateGameRecordDataTable();
    if (index == 0) {
        if (!RunStart::makeStore(start.store)) {
            why = "a starting state this game cannot hold: its store is not one this build makes";
            return false;
        }
        // The game begins a run's log with its battle only when no run is saved; a saved one would
        // be resumed as the "new" run.
        if (start.from == RunStart::From::Run && store->getSystemData(UserData::kNewGame) == 0) {
            why = "a starting state the game never records: a new run over a saved one";
            return false;
        }
        return true;
    }
    const std::string where =
        sessionName(index) + " does not start where " + sessionName(index - 1) + " ended: ";
    // The first mismatch gives the reason. An ended run is tested first, as it leaves nothing to
    // resume whatever the store holds.
    if (runEnded) {
        why = where + "the replay ended the run there";
    } else if (storeLineNow() != start.store) {
        why = where + "its store is not the one the replay left";
    } else if (log_->sessions[index].externalSeed != log_->sessions.front().externalSeed) {
        why = where + "it names another seed from outside";
    } else if (start.seed != eng::RunSeed::gameplay(RunStart::runSeedOf(*log_), storeDigestNow())) {
        // A resume's seed is derived from the run's seed and the digest of the store it resumes,
        // so resuming the same run from another store draws different numbers. The digest is taken
        // from the live store, not from the log.
        why = where + "its generator is not the one a resume of that store draws";
    } else {
        return true;
    }
    return false;
}

bool SessionStarts::seedStreams(const RunStart& start) {
    if (start.from == RunStart::From::Launch && start.generator.empty()) {
        eng::Random::seed(start.seed);
        return true;
    }
    // Both stream states are present here, since decode() refuses a start with either one empty. A
    // false result can leave the gameplay stream already restored, so the caller must give up the
    // launch, as WatchWorld::launch() does.
    return eng::Random::restoreGameplay(start.generator) && eng::Random::restoreCosmetic(start.cosmetic);
}
