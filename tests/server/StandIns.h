// What the server's tests put in place of a played run and of a build's verifier: a log that reads
// (of a given build and seed) but never replays, and a shell script that answers as a verifier would.
// The product only ever runs a build's `talvex --verify`.
#pragma once

#include <cstdint>
#include <string>

#include "support/Subprocess.h"

namespace StandIns {

// A log of build `commit`, its first session seeded with `seed`, claiming `wave`.
std::string log(const std::string& commit, uint64_t seed, uint32_t wave = 5);
// An executable verifier in `dir` named `name`, with `body` as its shell script; its path.
std::string verifier(const TempDir& dir, const std::string& name, const std::string& body);

}  // namespace StandIns
