/*
 * Holds at most one seed in a file-level variable, which take() reads and zeroes so that no second
 * run gets it.
 */
#include "store/ExternalSeed.h"

namespace {

uint64_t waiting = 0;

}  // namespace

void ExternalSeed::setForNextRun(uint64_t seed) { waiting = seed; }

uint64_t ExternalSeed::pending() { return waiting; }

uint64_t ExternalSeed::take() {
    const uint64_t seed = waiting;
    waiting = 0;
    return seed;
}
