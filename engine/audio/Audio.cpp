#include "engine/audio/Audio.h"

#include "engine/core/Director.h"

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

void Audio::recordStart(const std::string& channel, const std::string& path) {
    // The oldest half goes at once, so a long run pays for the move once per kMaxStarted / 2 sounds.
    if (started_.size() >= kMaxStarted) started_.erase(started_.begin(), started_.begin() + kMaxStarted / 2);
    started_.push_back({Director::get().time(), channel, path});
}

}  // namespace eng
