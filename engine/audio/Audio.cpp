#include "engine/audio/Audio.h"

#include "engine/core/Director.h"
#include "engine/render/AssetIds.h"

namespace eng {

namespace {
std::unique_ptr<Audio>& installed() {
    static auto* a = new std::unique_ptr<Audio>(std::make_unique<NullAudio>());
    return *a;
}
}  // namespace

Audio& Audio::get() { return *installed(); }

void Audio::install(std::unique_ptr<Audio> backend) {
    if (backend) installed() = std::move(backend);
}

void Audio::recordStart(const char* channel, const std::string& path) {
    // Room for every record up front, and the oldest half goes at once when it is full, so a long run
    // never grows the list and pays for the move once per kMaxStarted / 2 sounds.
    if (started_.capacity() < kMaxStarted) started_.reserve(kMaxStarted);
    if (started_.size() >= kMaxStarted) started_.erase(started_.begin(), started_.begin() + kMaxStarted / 2);
    started_.push_back({Director::get().time(), channel, AssetIds::path(AssetIds::intern(path))});
}

}  // namespace eng
