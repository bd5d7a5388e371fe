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
    started_.push_back({Director::get().time(), channel, path});
}

}  // namespace eng
