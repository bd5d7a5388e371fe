/*
 * Carries out one command on the stored scores identity and returns the process's exit status: 0
 * after a line on standard output, 1 after a line on standard error. Each command loads the
 * identity from the data folder; import and rename change that copy and must save it before they
 * report success.
 */
#include "IdentityCommands.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "DriverOptions.h"
#include "bridge/scores/PlayerName.h"
#include "bridge/scores/ScoresIdentity.h"
#include "engine/base/AtomicFile.h"

namespace {

constexpr const char* kStandardInput = "-";
// An export code is 113 characters; anything much longer is not one.
constexpr size_t kMaxCodeBytes = 4096;

int fail(const std::string& message) {
    std::fprintf(stderr, "talvex: %s\n", message.c_str());
    return 1;
}

// Standard input gives its first line, a file its whole content, final newline included. A file
// that can't be opened and a text over the limit both come back as an empty string, which leaves
// the verdict to importCode().
std::string readCode(const std::string& from) {
    std::string text;
    if (from == kStandardInput) {
        std::getline(std::cin, text);
    } else {
        std::ifstream in(from, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        text = all.str();
    }
    return text.size() > kMaxCodeBytes ? std::string() : text;
}

int exportTo(const std::string& file) {
    const ScoresIdentity id = ScoresIdentity::load();
    if (!id.hasIdentity()) return fail("this data folder has no scores identity yet");
    std::string error;
    if (!eng::AtomicFile::write(file, id.exportCode() + "\n", error, eng::AtomicFile::Sync::ToDisk,
                                eng::AtomicFile::Readers::Owner))
        return fail("cannot write " + file + ": " + error);
    std::printf("The identity's code is in %s; keep it secret, it is all it takes to play as you.\n",
                file.c_str());
    return 0;
}

int importFrom(const std::string& from) {
    ScoresIdentity id = ScoresIdentity::load();
    if (!id.importCode(readCode(from))) return fail("no identity code in " + from);
    if (!id.save()) return fail("cannot keep the identity in the data folder");
    std::printf("Scores identity %s kept.\n", id.player.c_str());
    return 0;
}

int name(const std::string& raw) {
    std::string why;
    const std::optional<std::string> chosen = PlayerName::accept(raw, why);
    if (!chosen) return fail("--player-name: " + why);
    ScoresIdentity id = ScoresIdentity::load();
    id.name = *chosen;
    // The flag belongs to the previous name, so it is cleared together with the change.
    id.nameSent = false;
    if (!id.save()) return fail("cannot keep the name in the data folder");
    std::printf("The board will show \"%s\" from the next submission on.\n", chosen->c_str());
    return 0;
}

}  // namespace

bool IdentityCommands::wanted(const DriverOptions& opt) {
    return !opt.exportIdentity.empty() || !opt.importIdentity.empty() || !opt.playerName.empty();
}

int IdentityCommands::run(const DriverOptions& opt) {
    // The order decides when several options are given: import wins over export, and export over
    // the name; the rest are passed over without a message.
    if (!opt.importIdentity.empty()) return importFrom(opt.importIdentity);
    if (!opt.exportIdentity.empty()) return exportTo(opt.exportIdentity);
    return name(opt.playerName);
}
