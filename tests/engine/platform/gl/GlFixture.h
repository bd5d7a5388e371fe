// A real GL ES 2 context for render tests: the desktop backend's own window on SDL's offscreen video
// driver (EGL on Mesa's software device, no display needed), or on X11 when the smoke test runs the
// binary under a virtual X server. Tests that cannot get a context are skipped, not failed.
//
// Synthetic images live in a temporary asset folder next to links to the built textures and font, so
// a test can draw pixels it knows exactly and still use the game's real assets.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/platform/desktop/DesktopPlatform.h"
#include "engine/platform/gl/GlRenderer.h"

namespace rt {

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool near(Rgb o, int tol) const {
        return std::abs(r - o.r) <= tol && std::abs(g - o.g) <= tol && std::abs(b - o.b) <= tol;
    }
};

inline std::ostream& operator<<(std::ostream& os, Rgb c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Read-back pixels (top row first) addressed in design units, origin bottom-left.
struct Frame {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    Rgb at(int x, int y) const {
        const uint8_t* p = &rgba[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
        return {p[0], p[1], p[2]};
    }
};

// Chooses the video driver before SDL starts: offscreen unless the X11 smoke test asked for X11.
inline bool wantsX11() { return std::getenv("TALVEX_RENDER_X11") != nullptr; }
inline void chooseVideoDriver() {
    if (!wantsX11()) setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

// A draw item as a test writes it: a text item carries its text, which a list keeps apart.
struct Shown {
    Shown(const eng::DrawItem& i, std::string t = {})
        : item(i), text(std::move(t)) {}  // NOLINT: implicit on purpose
    eng::DrawItem item;
    std::string text;
};

inline eng::DrawItem image(const std::string& path, eng::Size size, eng::Affine world,
                           eng::Color3 color = eng::kWhite, int opacity = 255) {
    eng::DrawItem item;
    item.image = eng::AssetIds::intern(path);
    item.size = size;
    item.world = world;
    item.color = color;
    item.opacity = opacity;
    return item;
}

// The 4-unit white plate, tinted, covering [x0, x1] by [y0, y1] in design units.
inline eng::DrawItem plate(float x0, float y0, float x1, float y1, eng::Color3 color, int opacity = 255) {
    return image("texture/share/pixel.png", {4, 4}, {(x1 - x0) / 4, 0, 0, (y1 - y0) / 4, x0, y0}, color,
                 opacity);
}

class GlFixture : public ::testing::Test {
protected:
    void SetUp() override { open({}); }

    void TearDown() override {
        platform_.reset();
        eng::Images::clearCache();
        std::error_code ignored;
        if (!assetDir_.empty()) std::filesystem::remove_all(assetDir_, ignored);
    }

    // Opens (or reopens) the window with these options; skips the test when no context comes.
    void open(eng::DesktopPlatform::Options options) {
        chooseVideoDriver();
        if (assetDir_.empty()) makeAssetDir();
        platform_.reset();
        platform_ = std::make_unique<eng::DesktopPlatform>(std::move(options));
        view_ = platform_->createView("render test");
        if (view_) view_->setDesignResolution(1242, 2208, eng::ResolutionPolicy::ShowAll);
        if (!view_ || !platform_->renderer()) GTEST_SKIP() << "no GL ES 2 context on this machine";
    }

    eng::GlRenderer& renderer() { return *platform_->renderer(); }

    Frame render(const eng::DrawList& list) {
        renderer().render(list);
        return {renderer().designWidth(), renderer().designHeight(), renderer().readPixels()};
    }
    Frame render(const std::vector<Shown>& items) {
        eng::DrawList list;
        for (const Shown& s : items) list.add(s.item, s.text);
        return render(list);
    }

    // Writes a synthetic image (straight alpha, top row first) under the test's asset folder.
    std::string addImage(const std::string& name, int w, int h, const std::vector<uint8_t>& rgba) {
        const std::string rel = "synthetic/" + name;
        EXPECT_TRUE(eng::writePng(assetDir_ + "/" + rel, w, h, rgba)) << rel;
        return rel;
    }

    std::unique_ptr<eng::DesktopPlatform> platform_;
    std::shared_ptr<eng::View> view_;

private:
    void makeAssetDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "talvex-render-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        assetDir_ = pattern;
        namespace fs = std::filesystem;
        fs::create_directories(assetDir_ + "/synthetic");
        for (const char* sub : {"texture", "fonts", "sound"})
            fs::create_directory_symlink(fs::path(TALVEX_ASSET_DIR) / sub, fs::path(assetDir_) / sub);
        eng::Files::setAssetDir(assetDir_);
    }

    std::string assetDir_;
};

}  // namespace rt
