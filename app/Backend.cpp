#include "Backend.h"

Backend Backend::choose(const DriverOptions& opt, eng::HeadlessOptions headless) {
    Backend b;
    // Without a window backend the "play" run is headless too; it must end on its own.
    b.standIn = !opt.headless;
    if (b.standIn && !opt.seconds) headless.seconds = kStandInSeconds;
    auto platform = std::make_unique<eng::HeadlessPlatform>(std::move(headless));
    b.headless = platform.get();
    b.platform = std::move(platform);
    return b;
}
