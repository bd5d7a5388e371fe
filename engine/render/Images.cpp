#include "engine/render/Images.h"

#include <array>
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

// Width and height from a PNG's signature and IHDR chunk; false when the file does not start as one.
bool readPngSize(const std::string& path, Size& out) {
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
    return true;
}

}  // namespace

Size Images::size(AssetId image) {
    if (image == kNoAsset) return {};
    Known& k = knownFor(image);
    if (!k.sized) {
        k.sized = true;
        const std::string path = Files::assetPath(AssetIds::path(image));
        if (!readPngSize(path, k.size)) {
            k.size = {};
            logUnreadable(k, path);
        }
    }
    return k.size;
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
