// Common ground of the engine tests: a fresh director with a running empty scene, and an asset folder
// of our own in a temporary directory holding a few small images made with writePng, so the tests do
// not depend on the game's generated assets. The font is taken from the build's asset folder when it
// is there; font-dependent checks skip without it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Engine.h"

class EngineFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        eng::Director::get().reset();
        std::string pattern = (std::filesystem::temp_directory_path() / "talvex-engine-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern + "/";
        std::filesystem::create_directories(dir + "img");
        // A 4 by 2 image: the left half red, the right half blue; the bottom row half transparent.
        writeImage("img/halves.png", 4, 2, [](int x, int y) -> Px {
            uint8_t a = y == 1 ? 128 : 255;
            return x < 2 ? Px{255, 0, 0, a} : Px{0, 0, 255, a};
        });
        writeImage("img/white.png", 4, 4, [](int, int) -> Px { return {255, 255, 255, 255}; });
        writeImage("img/big.png", 100, 50, [](int, int) -> Px { return {0, 255, 0, 255}; });
        writeImage("img/small.png", 10, 20, [](int, int) -> Px { return {255, 255, 0, 255}; });
        copyFontIfAny();
        eng::Files::setAssetDir(dir);
        eng::Images::clearCache();
        auto view = eng::Platform::get().createView("engine test");
        view->setDesignResolution(1242, 2208, eng::ResolutionPolicy::ShowAll);
        eng::Director::get().setView(view);
        scene = eng::create<eng::Scene>();
        eng::Director::get().runWithScene(scene);
    }

    void TearDown() override {
        eng::Director::get().reset();
        eng::Images::clearCache();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    struct Px {
        uint8_t r, g, b, a;
    };

    template <class F>
    void writeImage(const std::string& rel, int w, int h, F colour) {
        std::vector<uint8_t> rgba;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Px p = colour(x, y);
                rgba.insert(rgba.end(), {p.r, p.g, p.b, p.a});
            }
        ASSERT_TRUE(eng::writePng(dir + rel, w, h, rgba));
    }

    void copyFontIfAny() {
        const std::string font = std::string(TALVEX_ASSET_DIR) + "/fonts/roboto.ttf";
        std::error_code ec;
        if (!std::filesystem::is_regular_file(font, ec)) return;
        std::filesystem::create_directories(dir + "fonts");
        std::filesystem::copy_file(font, dir + "fonts/roboto.ttf", ec);
        hasFont = !ec;
    }

    static void frames(float seconds, float dt = kFrame) {
        for (float t = 0; t < seconds - dt / 2; t += dt) eng::Director::get().mainLoop(dt);
    }

    static const eng::DrawList& drawn() { return eng::Director::get().drawList(); }

    // The nodes that drew the last frame, in draw order.
    static std::vector<const void*> drawOrder() {
        std::vector<const void*> out;
        for (const auto& item : drawn().items()) out.push_back(item.node);
        return out;
    }

    std::string dir;
    bool hasFont = false;
    eng::Scene* scene = nullptr;
};
