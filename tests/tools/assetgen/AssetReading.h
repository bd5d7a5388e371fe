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

#include "model/AssetCatalogue.h"

namespace assettest {

namespace fs = std::filesystem;

// The environment variable is looked up on each call and wins over the path compiled in, so one
// test binary can check another asset folder without a rebuild.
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
    // Four bytes a pixel with no padding between rows: in an image 10 wide, pixel (3, 2) starts at
    // (2 * 10 + 3) * 4 = 92. The coordinates are not checked, so the caller keeps them inside
    // `size`.
    const std::uint8_t* at(int x, int y) const {
        return &rgba[(static_cast<std::size_t>(y) * size.w + x) * 4];
    }
};

// Size straight from the IHDR chunk, which must follow the signature.
inline std::optional<Size> pngSize(const std::string& rel) {
    std::ifstream in(assetDir() / rel, std::ios::binary);
    // The 24 bytes are the 8 of the signature, 4 of chunk length, 4 of chunk type, then width at
    // 16 and height at 20. A shorter file fails the read and gives no size.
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

// Pixels per design unit from the pHYs chunk (multiples of 72 dpi), 1 without one; 0 when unreadable.
inline int pngDensity(const std::string& rel) {
    std::ifstream in(assetDir() / rel, std::ios::binary);
    const std::vector<unsigned char> png((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
    auto be32 = [&](size_t o) {
        return (uint32_t{png[o]} << 24) | (uint32_t{png[o + 1]} << 16) | (uint32_t{png[o + 2]} << 8) |
               png[o + 3];
    };
    // Walks the chunks after the 8-byte signature. Each has a 4-byte length, a 4-byte type, its
    // data and a 4-byte checksum, hence the step of 12 + length and the 12 bytes that must remain.
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t length = be32(at);
        const std::string type(png.begin() + static_cast<long>(at) + 4,
                               png.begin() + static_cast<long>(at) + 8);
        // pHYs has to come before the image data, so reaching IDAT settles that there is none that
        // counts.
        if (type == "IDAT") return 1;
        // The data starts at `at` + 8: horizontal density, vertical density, then the unit byte at
        // `at` + 16. Only unit 1, the metre, gives a real scale. Just the horizontal value is
        // used: 11340 pixels a metre * 0.0254 / 72 is 4.0005, which rounds to 4.
        if (type == "pHYs" && at + 17 <= png.size() && png[at + 16] == 1)
            return static_cast<int>(std::lround(be32(at + 8) * 0.0254 / 72));
        at += 12 + length;
    }
    return 0;
}

// An unreadable file becomes -1 by -1, which differs from the size of any real picture, so a
// comparison with an expected size fails without the caller unpacking an optional.
inline Size sizeOf(const std::string& rel) {
    const std::optional<Size> s = pngSize(rel);
    return s.value_or(Size{-1, -1});
}

// Uses libpng's simplified API in two steps: the first reads the header, which gives the
// dimensions for the buffer, and the second decodes into it. The format must be set in between,
// because PNG_IMAGE_SIZE depends on it.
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
    // A row stride of 0 asks for tightly packed rows, the layout Image::at() counts on.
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

// Both ends are included: 0 to 5 gives six names.
inline std::vector<std::string> numbered(const std::string& prefix, int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) {
        out.push_back(prefix + std::to_string(i) + ".png");
    }
    return out;
}

// The game's own list of what it names, split the way the checks below read it.
inline bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

inline std::vector<std::string> namedWith(const std::string& head, const std::string& tail) {
    std::vector<std::string> out;
    for (const std::string& name : AssetCatalogue::names()) {
        if (name.rfind(head, 0) == 0 && endsWith(name, tail)) out.push_back(name);
    }
    return out;
}

inline std::vector<std::string> allTextures() { return namedWith("texture/", ".png"); }

// A button is a pair: stem.png and its pressed stem_s.png.
inline const std::vector<std::string>& buttonStems() {
    // Built on the first call and kept, so the returned reference stays good for later callers.
    static const std::vector<std::string> stems = [] {
        const std::vector<std::string> textures = allTextures();
        std::vector<std::string> out;
        for (const std::string& pressed : textures) {
            if (!endsWith(pressed, "_s.png")) continue;
            // Six is the length of "_s.png". A pressed image whose plain partner is not in the
            // catalogue is left out.
            const std::string stem = pressed.substr(0, pressed.size() - 6);
            if (std::find(textures.begin(), textures.end(), stem + ".png") != textures.end()) {
                out.push_back(stem);
            }
        }
        return out;
    }();
    return stems;
}

// Filled by dynamic initialisation, not on first use like the stems, so AssetCatalogue::names()
// has to work that early.
inline const std::vector<std::string> kSounds = namedWith("sound/", ".mp3");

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
    // Clearing the accepted formats and allowing just this one pins the output to 16-bit samples
    // at the file's own rate and channels, which the casts to short below depend on.
    mpg123_format_none(mh);
    mpg123_format(mh, audio.rate, audio.channels, MPG123_ENC_SIGNED_16);
    std::vector<unsigned char> buffer(mpg123_outblock(mh));
    size_t done = 0;
    int status = MPG123_OK;
    // A new-format notice is not an error, so decoding goes on past it.
    while ((status = mpg123_read(mh, buffer.data(), buffer.size(), &done)) == MPG123_OK ||
           status == MPG123_NEW_FORMAT) {
        const auto* s = reinterpret_cast<const short*>(buffer.data());
        audio.samples.insert(audio.samples.end(), s, s + done / sizeof(short));
    }
    // The read that ends the loop can still deliver samples along with its status, so its `done`
    // bytes are appended too.
    const auto* s = reinterpret_cast<const short*>(buffer.data());
    audio.samples.insert(audio.samples.end(), s, s + done / sizeof(short));
    mpg123_close(mh);
    mpg123_delete(mh);
    // Only a decode that reached the end of the stream counts; one stopped by an error is dropped
    // whole, not returned short.
    if (status != MPG123_DONE) {
        return std::nullopt;
    }
    return audio;
}

}  // namespace assettest
