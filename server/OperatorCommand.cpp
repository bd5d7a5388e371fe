/*
 * Runs one operator command against the store. The words are checked first, so a malformed command
 * returns 2 before any store is opened. A store that does not open, an exception from it and an id
 * it does not find all return 1, and `said` tells them apart.
 */
#include "OperatorCommand.h"

#include <exception>
#include <memory>

#include "ScoreStore.h"
#include "ScoresService.h"

int OperatorCommand::run(const ScoresConfig& config, const std::vector<std::string>& words,
                         std::string& said) {
    if (words.size() != 2) {
        said = "a command takes one id";
        return 2;
    }
    const std::string& command = words[0];
    const std::string& id = words[1];
    // Only the direction is read here; a word such as hide-all also sets it, but is refused by the
    // check below.
    const bool hide = command.rfind("hide-", 0) == 0;
    const bool entry = command == "hide-entry" || command == "show-entry";
    if (!entry && command != "hide-name" && command != "show-name") {
        said = "unknown command " + command;
        return 2;
    }
    std::unique_ptr<ScoreStore> store = ScoresService::openStore(config, false, said);
    if (!store) return 1;
    bool done = false;
    try {
        done = entry ? store->hideRun(id, hide) : store->hideName(id, hide);
    } catch (const std::exception& e) {
        said = std::string("the database failed: ") + e.what();
        return 1;
    }
    if (!done) {
        said = std::string(entry ? "no run " : "no player ") + id;
        return 1;
    }
    said = std::string(entry ? "entry " : "name of ") + id + (hide ? " hidden" : " shown");
    return 0;
}
