// The heaviest battle frame the game draws, as a draw list built from the real asset images: the
// board with 25 six-pip dice, 60 enemies with hit-point labels, 150 missiles and hit effects, the HUD,
// the top banner and the pip-total strip, in the order the scene graph flattens them (global order
// first). Render tests check it batches; the render benchmark times it.
#pragma once

#include <algorithm>
#include <random>
#include <string>

#include "engine/render/DrawList.h"
#include "engine/render/Images.h"

namespace rt {

inline eng::DrawList worstBattleFrame(unsigned seed = 7) {
    std::mt19937 rng(seed);
    auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    const eng::Color3 palette[6] = {{230, 60, 50}, {240, 200, 40}, {60, 140, 230},
                                    {80, 190, 90}, {70, 80, 110},  {150, 150, 150}};
    eng::DrawList list;
    // Sizes come from the images, as a sprite's content size does.
    auto sprite = [&](const std::string& path, float cx, float cy, float scale = 1,
                      eng::Color3 c = eng::kWhite, int opacity = 255, float global = 0) {
        const eng::Size sz = eng::Images::size(path);
        const float w = sz.width, h = sz.height;
        eng::DrawItem i;
        i.image = eng::AssetIds::intern(path);
        i.size = sz;
        i.world = {scale, 0, 0, scale, cx - w * scale / 2, cy - h * scale / 2};
        i.color = c;
        i.opacity = opacity;
        i.globalOrder = global;
        list.add(i);
    };
    auto label = [&](const std::string& s, float size, float x, float y, eng::Color3 c, float global) {
        eng::DrawItem i;
        i.kind = eng::DrawItem::Kind::Text;
        i.image = eng::AssetIds::intern("fonts/roboto.ttf");
        i.fontSize = size;
        i.size = eng::Fonts::measure(i.image, size, s);
        i.world = {1, 0, 0, 1, x - i.size.width / 2, y - i.size.height / 2};
        i.color = c;
        i.globalOrder = global;
        list.add(i, s);
    };
    const char* pixel = "texture/share/pixel.png";

    // Background and the U-shaped path.
    // Plates are the 4-unit white image scaled over [x0, x1] by [y0, y1].
    auto plate = [&](float x0, float y0, float x1, float y1, eng::Color3 c, int opacity = 255,
                     float global = 0) {
        sprite(pixel, 0, 0, 1, c, opacity, global);
        list.items().back().world = {(x1 - x0) / 4, 0, 0, (y1 - y0) / 4, x0, y0};
    };
    plate(0, 0, 1242, 2208, {236, 232, 224});
    plate(60, 300, 180, 2000, {200, 196, 186});
    plate(1062, 300, 1182, 2000, {200, 196, 186});
    plate(60, 240, 1182, 360, {200, 196, 186});
    // The board and its dice.
    sprite("texture/board/shadow.png", 621, 1104);
    sprite("texture/board/board.png", 621, 1104);
    for (int cell = 0; cell < 25; ++cell) {
        float cx = 311 + 155 * (cell % 5), cy = 794 + 155 * (cell / 5);
        eng::Color3 c = palette[cell % 6];
        sprite("texture/dice/shadow.png", cx + 4, cy - 4);
        sprite("texture/dice/body.png", cx, cy, 1, c);
        sprite("texture/dice/edge.png", cx, cy);
        for (int pip = 0; pip < 6; ++pip)
            sprite("texture/dice/dot.png", cx - 30 + 60 * (pip % 2), cy - 40 + 40 * (pip / 2));
    }
    // Enemies walking the path.
    for (int e = 0; e < 60; ++e) {
        float t = e / 60.0f;
        float x = t < 0.4f ? 120 : t < 0.6f ? 120 + (t - 0.4f) * 5 * 1000 : 1120;
        float y = t < 0.4f ? 2000 - t * 4000 : t < 0.6f ? 300 : 300 + (t - 0.6f) * 4000;
        sprite("texture/dice/body.png", x, y, 0.6f, {90, 90, 90});
        sprite("texture/dice/edge.png", x, y, 0.6f);
    }
    // Missiles and hit effects, over the board (global order 2).
    for (int m = 0; m < 150; ++m) {
        float x = uni(100, 1140), y = uni(250, 2000);
        switch (m % 5) {
            case 0:
                sprite("texture/effect/fire/effect.png", x, y, uni(0.5f, 1.5f), eng::kWhite, 200, 2);
                break;
            case 1:
                sprite("texture/effect/paint/" + std::to_string(1 + m % 8) + ".png", x, y, 1, palette[m % 6],
                       255, 2);
                break;
            case 2:
                sprite("texture/effect/ice/" + std::to_string(1 + m % 3) + ".png", x, y, 1, eng::kWhite, 255,
                       2);
                break;
            case 3:
                sprite(pixel, x, y, 6, {250, 240, 90}, 255, 2);
                break;
            default:
                sprite("texture/dice/dot.png", x, y, 1, palette[m % 6], 255, 2);
                break;
        }
    }
    sprite("texture/ui/playbtn.png", 621, 420, 1, eng::kWhite, 255, 2);
    // Hit points over the enemies (global order 3).
    for (int e = 0; e < 60; ++e) {
        float t = e / 60.0f;
        float x = t < 0.4f ? 120 : t < 0.6f ? 120 + (t - 0.4f) * 5 * 1000 : 1120;
        float y = t < 0.4f ? 2000 - t * 4000 : t < 0.6f ? 300 : 300 + (t - 0.6f) * 4000;
        label(std::to_string(1000 + e * 37), 36, x, y, eng::kWhite, 3);
    }
    // The HUD: coin counter, buttons, progress.
    sprite("texture/share/coin.png", 120, 120);
    label("12,345", 60, 300, 120, eng::kBlack, 0);
    sprite("texture/ui/spawnbtn.png", 621, 150);
    sprite("texture/ui/fastbtn.png", 1000, 150);
    sprite("texture/ui/optionbtn.png", 1150, 150);
    label("Wave 57", 64, 621, 1800, eng::kBlack, 0);
    // The top banner (30) and the pip-total strip (31).
    sprite("texture/bg/banner.png", 621, 2108, 1, eng::kWhite, 255, 30);
    label("57 / 57", 72, 621, 2108, eng::kWhite, 30);
    plate(0, 1960, 1242, 2040, {40, 40, 40}, 200, 31);
    for (int c = 0; c < 6; ++c) {
        sprite("texture/icon/" + std::to_string(c) + ".png", 100 + 200 * c, 2000, 1, eng::kWhite, 255, 31);
        label(std::to_string(6 * (c + 3)), 40, 160 + 200 * c, 2000, eng::kWhite, 31);
    }
    // Flattened as the scene graph would be: by global order, scene order kept among equals.
    std::stable_sort(
        list.items().begin(), list.items().end(),
        [](const eng::DrawItem& a, const eng::DrawItem& b) { return a.globalOrder < b.globalOrder; });
    return list;
}

}  // namespace rt
