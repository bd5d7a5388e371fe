// Readers shared by the asset tests: the asset folder, the list of every file the
// game names, PNG headers and pixels (libpng) and MP3 audio (libmpg123).
#pragma once

#include <gtest/gtest.h>
#include <mpg123.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace assettest {

namespace fs = std::filesystem;

inline fs::path assetDir() {
    if (const char* env = std::getenv("TALVEX_ASSET_DIR")) {
        return env;
    }
    return TALVEX_ASSET_DIR;
}

// A picture's width and height in pixels.
struct Size {
    int w = 0, h = 0;
    bool operator==(const Size&) const = default;
};

// A PNG decoded to RGBA, for checks on single pixels.
struct Image {
    Size size;
    std::vector<std::uint8_t> rgba;  // straight alpha, row by row
    const std::uint8_t* at(int x, int y) const {
        return &rgba[(static_cast<std::size_t>(y) * size.w + x) * 4];
    }
};

// Size straight from the IHDR chunk, which must follow the signature.
inline std::optional<Size> pngSize(const std::string& rel) {
    std::ifstream in(assetDir() / rel, std::ios::binary);
    unsigned char head[24] = {};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) {
        return std::nullopt;
    }
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(std::begin(signature), std::end(signature), head) ||
        std::string(head + 12, head + 16) != "IHDR") {
        return std::nullopt;
    }
    auto be32 = [&](int o) {
        return (head[o] << 24) | (head[o + 1] << 16) | (head[o + 2] << 8) | head[o + 3];
    };
    return Size{be32(16), be32(20)};
}

inline Size sizeOf(const std::string& rel) {
    const std::optional<Size> s = pngSize(rel);
    return s.value_or(Size{-1, -1});
}

inline std::optional<Image> loadPng(const std::string& rel) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    const std::string file = (assetDir() / rel).string();
    if (!png_image_begin_read_from_file(&png, file.c_str())) {
        return std::nullopt;
    }
    png.format = PNG_FORMAT_RGBA;
    Image img{{static_cast<int>(png.width), static_cast<int>(png.height)},
              std::vector<std::uint8_t>(PNG_IMAGE_SIZE(png))};
    if (!png_image_finish_read(&png, nullptr, img.rgba.data(), 0, nullptr)) {
        return std::nullopt;
    }
    return img;
}

// Alpha-weighted mean brightness of the visible pixels.
inline double meanLight(const Image& img) {
    double sum = 0, weight = 0;
    for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
        const double a = img.rgba[i + 3] / 255.0;
        sum += a * (img.rgba[i] + img.rgba[i + 1] + img.rgba[i + 2]) / 3.0;
        weight += a;
    }
    return weight > 0 ? sum / weight : 0;
}

inline const std::vector<std::string>& buttonStems() {
    static const std::vector<std::string> stems = {
        "texture/ui/playbtn",          "texture/ui/pausebtn",          "texture/ui/upbtn",
        "texture/ui/homebtn",          "texture/ui/miniplaybtn",       "texture/ui/fastbtn",
        "texture/ui/optionbtn",        "texture/ui/spawnbtn",          "texture/ui/onemorebtn",
        "texture/ui/endbtn",           "texture/menu/facebookbtn",     "texture/menu/sharebtn",
        "texture/menu/rankbtn",        "texture/menu/upjuckbtn",       "texture/option/mutebtn",
        "texture/option/nightmodebtn", "texture/option/simplemodebtn", "texture/option/mainmenubtn",
        "texture/option/giveupbtn",    "texture/option/howtobtn",      "texture/share/yesbtn",
        "texture/share/nobtn",         "texture/howto/xbtn",           "texture/option/elementmarkbtn",
    };
    return stems;
}

inline std::vector<std::string> numbered(const std::string& prefix, int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) {
        out.push_back(prefix + std::to_string(i) + ".png");
    }
    return out;
}

inline std::vector<std::string> allTextures() {
    std::vector<std::string> out = {
        "texture/share/pixel.png",
        "texture/share/coin.png",
        "texture/dice/body.png",
        "texture/dice/edge.png",
        "texture/dice/shadow.png",
        "texture/dice/dot.png",
        "texture/icon/talvex.png",
        "texture/ui/dice_s.png",
        "texture/ui/spawnbtn_un.png",
        "texture/board/board.png",
        "texture/board/shadow.png",
        "texture/bg/banner.png",
        "texture/bg/doc.png",
        "texture/option/bar.png",
        "texture/option/credit.png",
        "texture/splash/icon.png",
        "texture/howto/howto.png",
        "texture/howto/finger.png",
        "texture/effect/fire/effect.png",
        "texture/effect/death/mark.png",
        "texture/effect/poison/mark.png",
    };
    for (const auto& family : {numbered("texture/balloon/", 0, 5), numbered("texture/effect/ice/", 1, 3),
                               numbered("texture/effect/paint/", 1, 8), numbered("texture/icon/", 0, 6),
                               numbered("texture/dice/mark/", 0, 5)}) {
        out.insert(out.end(), family.begin(), family.end());
    }
    for (const std::string& stem : buttonStems()) {
        out.push_back(stem + ".png");
        out.push_back(stem + "_s.png");
    }
    return out;
}

inline const std::vector<std::string> kSounds = {
    "sound/attack1.mp3",  "sound/attack2.mp3", "sound/attack3.mp3", "sound/btn.mp3",   "sound/enemydie.mp3",
    "sound/gameover.mp3", "sound/mix.mp3",     "sound/result.mp3",  "sound/swipe.mp3", "sound/wavestart.mp3",
};

// An MP3 decoded by libmpg123: its sample rate, its channels and the samples, interleaved.
struct Audio {
    long rate = 0;
    int channels = 0;
    std::vector<short> samples;
};

inline std::optional<Audio> decodeMp3(const std::string& rel) {
    mpg123_handle* mh = mpg123_new(nullptr, nullptr);
    if (mh == nullptr) {
        return std::nullopt;
    }
    const std::string file = (assetDir() / rel).string();
    Audio audio;
    int encoding = 0;
    if (mpg123_open(mh, file.c_str()) != MPG123_OK ||
        mpg123_getformat(mh, &audio.rate, &audio.channels, &encoding) != MPG123_OK) {
        mpg123_delete(mh);
        return std::nullopt;
    }
    mpg123_format_none(mh);
    mpg123_format(mh, audio.rate, audio.channels, MPG123_ENC_SIGNED_16);
    std::vector<unsigned char> buffer(mpg123_outblock(mh));
    size_t done = 0;
    int status = MPG123_OK;
    while ((status = mpg123_read(mh, buffer.data(), buffer.size(), &done)) == MPG123_OK ||
           status == MPG123_NEW_FORMAT) {
        const auto* s = reinterpret_cast<const short*>(buffer.data());
        audio.samples.insert(audio.samples.end(), s, s + done / sizeof(short));
    }
    const auto* s = reinterpret_cast<const short*>(buffer.data());
    audio.samples.insert(audio.samples.end(), s, s + done / sizeof(short));
    mpg123_close(mh);
    mpg123_delete(mh);
    if (status != MPG123_DONE) {
        return std::nullopt;
    }
    return audio;
}

}  // namespace assettest
