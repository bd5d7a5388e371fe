// The window's size and position between launches, kept in a small text file of the player's
// config folder. Reading trusts nothing: a value that is missing, not a number or out of range makes
// the file count as absent (size) or leaves the window where the desktop puts it (position), and a
// position is used only while enough of the window lands on one of the screens there are now.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace eng {

// A rectangle in the desktop's screen coordinates, y down as the window system counts.
struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
};
struct ScreenPoint {
    int x = 0, y = 0;
};

class WindowPlacement {
public:
    // Window sizes the game accepts, the same bounds as the --window option.
    static constexpr int kMinSide = 64;
    static constexpr int kMaxSide = 8192;
    // How much of the window must lie on one screen, each way, for its saved position to be used:
    // enough to see it and take hold of it.
    static constexpr int kMinVisible = 96;

    int width = 0, height = 0;
    std::optional<ScreenPoint> position;  // the window's top-left corner

    // The placement in `path`; nothing when the file is absent or its size is unusable.
    static std::optional<WindowPlacement> load(const std::string& path);
    // Writes it whole (AtomicFile), creating the folder; false, logged, when it cannot.
    bool save(const std::string& path) const;

    // True when the saved position puts at least kMinVisible by kMinVisible (or the whole window,
    // when smaller) on one of `screens`.
    bool onAnyScreen(const std::vector<ScreenRect>& screens) const;

    // Where a window opens, from what was saved (if anything) and the size the launch gives: the saved
    // size unless `sizeGiven`, never larger than the largest of `screens`; the saved position only
    // while onAnyScreen, otherwise none (the desktop centres it).
    static WindowPlacement opening(const std::optional<WindowPlacement>& saved, const WindowPlacement& given,
                                   bool sizeGiven, const std::vector<ScreenRect>& screens);
};

}  // namespace eng
