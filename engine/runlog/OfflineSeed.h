// The seed of a ranked run started offline, where no service can hand out a nonce: derived from the
// player's public id and a counter that only grows on the device, so the service can check that a log
// belongs to that identity and that no counter is used twice. Anyone can compute it, so it proves
// nothing about when the run was played or that its seed was unknown beforehand.
//
// The contract the game and the scores service share: FNV-1a 64 of "talvex-offline/" + id + "/" +
// counter in decimal, then the splitmix64 finaliser; 1 where that gives 0, which the log keeps for
// "no seed from outside". Changing it orphans every queued offline run.
#pragma once

#include <cstdint>
#include <string_view>

namespace eng {

class OfflineSeed {
public:
    static uint64_t derive(std::string_view playerId, uint64_t counter);
};

}  // namespace eng
