// MP3 encoding of a mono synthesised track through LAME.
#pragma once

#include <vector>

namespace assetgen {

// Constant bit rate, no VBR info frame, so the file is the same on every build.
std::vector<unsigned char> encodeMp3(const std::vector<float>& samples, int rate);

}  // namespace assetgen
