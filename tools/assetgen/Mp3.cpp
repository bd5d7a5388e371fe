// LAME wrapper: float samples in, a complete MP3 file out.
#include "Mp3.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace assetgen {

// Takes samples in the range -1 to 1. A rejected setup or a failed encode ends the program, so
// callers get no error value to check.
std::vector<unsigned char> encodeMp3(const std::vector<float>& samples, int rate) {
    lame_t lame = lame_init();
    lame_set_in_samplerate(lame, rate);
    lame_set_out_samplerate(lame, rate);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, 96);
    lame_set_quality(lame, 2);
    lame_set_bWriteVbrTag(lame, 0);
    // This must come after all the setters and before the first encode call, since it fixes the
    // settings.
    if (lame_init_params(lame) < 0) {
        std::fprintf(stderr, "talvex_assetgen: LAME rejected its settings\n");
        std::exit(1);
    }

    std::vector<short> pcm(samples.size());
    // Clamping comes before the cast, so a sample of 1.5 becomes 32767 instead of wrapping to a
    // negative value.
    std::transform(samples.begin(), samples.end(), pcm.begin(), [](float s) {
        return static_cast<short>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    });

    // LAME's documented worst case for the output buffer.
    std::vector<unsigned char> mp3(pcm.size() * 5 / 4 + 7200);
    // The input is mono, so the same samples stand in for both channel arguments.
    const int written = lame_encode_buffer(lame, pcm.data(), pcm.data(), static_cast<int>(pcm.size()),
                                           mp3.data(), static_cast<int>(mp3.size()));
    if (written < 0) {
        std::fprintf(stderr, "talvex_assetgen: LAME failed to encode (%d)\n", written);
        std::exit(1);
    }
    // The encoder holds back samples until a frame is full; the flush writes the rest behind the
    // bytes already there.
    const int flushed = lame_encode_flush(lame, mp3.data() + written, static_cast<int>(mp3.size()) - written);
    lame_close(lame);
    mp3.resize(static_cast<std::size_t>(written + std::max(flushed, 0)));
    return mp3;
}

}  // namespace assetgen
