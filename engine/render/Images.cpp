#include "engine/render/Images.h"

#include <array>
#include <cmath>
#include <fstream>

#include "engine/base/Files.h"
#include "engine/base/Log.h"
#include "engine/render/FontFace.h"
#include "engine/render/PngCodec.h"

namespace eng {

namespace {

// What is known of one image id, for the asset folder it was read from (tests and tools switch
// folders; a switch reads the file again). A file that could not be read is remembered, so it is
// logged once and not read again until the cache is cleared.
struct Known {
    std::string dir;
    bool sized = false, decoded = false, logged = false;
    Size size;
    float density = 1;
    std::shared_ptr<const ImageData> pixels;
};

std::vector<Known>& known() {
    static auto* cache = new std::vector<Known>;
    return *cache;
}

Known& knownFor(AssetId id) {
    auto& all = known();
    if (id >= all.size()) all.resize(static_cast<size_t>(AssetIds::count()));
    Known& k = all[id];
    if (k.dir != Files::assetDir()) {
        k = Known{};
        k.dir = Files::assetDir();
    }
    return k;
}

void logUnreadable(Known& k, const std::string& path) {
    if (k.logged) return;
    k.logged = true;
    log("image: cannot read %s", path.c_str());
}

uint32_t bigEndian(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// One design unit a pixel is 72 pixels an inch: a pHYs chunk of this many pixels a metre, or none.
constexpr double kPixelsPerMetreAtOne = 72 / 0.0254;

// Pixels per design unit from the pHYs chunk, which comes before the image data; 1 without one.
float readPngDensity(std::ifstream& in) {
    std::array<unsigned char, 8> chunk{};
    // Past the signature and IHDR (8 + 25 bytes); a few small chunks at most before the data.
    in.seekg(33);
    for (int i = 0; i < 8 && in.read(reinterpret_cast<char*>(chunk.data()), chunk.size()); ++i) {
        const uint32_t length = bigEndian(&chunk[0]);
        const std::string_view type(reinterpret_cast<char*>(&chunk[4]), 4);
        if (type == "IDAT" || type == "IEND") break;
        if (type == "pHYs" && length == 9) {
            std::array<unsigned char, 9> phys{};
            if (!in.read(reinterpret_cast<char*>(phys.data()), phys.size()) || phys[8] != 1) break;
            const double perUnit = bigEndian(&phys[0]) / kPixelsPerMetreAtOne;
            // Whole densities only: the generator writes 2 or 4, and a stray 300 dpi is no density.
            const double whole = std::round(perUnit);
            return whole >= 1 && std::abs(perUnit - whole) < 0.01 ? static_cast<float>(whole) : 1;
        }
        in.seekg(length + 4, std::ios::cur);
    }
    return 1;
}

// Width and height from a PNG's signature and IHDR chunk, and its density; false when the file does
// not start as one.
bool readPngSize(const std::string& path, Size& out, float& density) {
    static constexpr std::array<unsigned char, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::array<unsigned char, 24> head{};
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return false;
    if (!std::equal(kSignature.begin(), kSignature.end(), head.begin())) return false;
    if (bigEndian(&head[8]) != 13 || std::string_view(reinterpret_cast<char*>(&head[12]), 4) != "IHDR")
        return false;
    const uint32_t w = bigEndian(&head[16]), h = bigEndian(&head[20]);
    constexpr uint32_t kMaxSide = 1u << 24;
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return false;
    out = {static_cast<float>(w), static_cast<float>(h)};
    density = readPngDensity(in);
    return true;
}

}  // namespace

Size Images::size(AssetId image) {
    if (image == kNoAsset) return {};
    Known& k = knownFor(image);
    if (!k.sized) {
        k.sized = true;
        const std::string path = Files::assetPath(AssetIds::path(image));
        if (!readPngSize(path, k.size, k.density)) {
            k.size = {};
            k.density = 1;
            logUnreadable(k, path);
        }
    }
    return k.size;
}

float Images::density(AssetId image) {
    if (image == kNoAsset) return 1;
    size(image);
    return knownFor(image).density;
}

Size Images::designSize(AssetId image) {
    const Size px = size(image);
    const float d = density(image);
    return {px.width / d, px.height / d};
}

std::shared_ptr<const ImageData> Images::pixels(AssetId image) {
    if (image == kNoAsset) return nullptr;
    Known& k = knownFor(image);
    if (k.decoded) return k.pixels;
    k.decoded = true;
    const std::string path = Files::assetPath(AssetIds::path(image));
    k.pixels = decodePng(path);
    if (!k.pixels) logUnreadable(k, path);
    return k.pixels;
}

void Images::release(AssetId image) {
    if (image == kNoAsset) return;
    Known& k = knownFor(image);
    k.pixels.reset();
    k.decoded = false;
}

size_t Images::cachedBytes() {
    size_t bytes = 0;
    for (const Known& k : known())
        if (k.pixels) bytes += k.pixels->rgba.size();
    return bytes;
}

void Images::clearCache() {
    known().clear();
    FontFace::clearCache();
}

}  // namespace eng
