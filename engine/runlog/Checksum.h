// Checksums of the run log and the digests a build id and a store are named by. They find damage;
// none of them is a defence against a forger, who can recompute each one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace eng {

// CRC-32 (IEEE), as zlib computes it; `crc` carries a running value across calls.
uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc = 0);

// 64-bit FNV-1a; `hash` carries a running value across calls.
constexpr uint64_t kFnvOffset = 0xcbf29ce484222325ull;
uint64_t fnv1a64(std::string_view data, uint64_t hash = kFnvOffset);

}  // namespace eng
