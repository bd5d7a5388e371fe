#include "engine/core/Platform.h"

#include "engine/core/NullPlatform.h"

namespace eng {

namespace {
// Never destroyed, so nothing that runs at exit finds the platform gone.
std::unique_ptr<Platform>& installed() {
    static auto* p = new std::unique_ptr<Platform>(std::make_unique<NullPlatform>());
    return *p;
}
}  // namespace

Platform& Platform::get() { return *installed(); }

void Platform::install(std::unique_ptr<Platform> p) {
    if (p) installed() = std::move(p);
}

}  // namespace eng
