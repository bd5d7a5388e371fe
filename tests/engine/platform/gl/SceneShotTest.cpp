// Screenshots of the real scenes, drawn by the GL renderer in-process, checked against what the scene
// graph says stands at known places: at each probe the read-back pixel must equal the draw list's
// images composed there (sampled, tinted and blended in software, independently of GL), and the
// places themselves come from the game's nodes: the menu's start button, the battle board's centre,
// a die's rim, the top banner, the night dimmer.

#include <algorithm>
#include <cmath>

#include "GlFixture.h"
#include "battle/Board.h"
#include "battle/DiceTower.h"
#include "game/GameScene.h"
#include "game/GameUiLayer.h"
#include "game/OptionLayer.h"
#include "model/GameData.h"
#include "scenes/MenuScene.h"
#include "scenes/ResultScene.h"
#include "store/UserData.h"
#include "support/TempWritableDir.h"

namespace {

using rt::Rgb;

// The colour the draw list's images compose to at a design point (the pixel's centre), or false when a
// text item covers it (glyph shapes are not modelled).
bool composed(const eng::DrawList& list, eng::Vec2 p, Rgb& out) {
    float acc[3] = {0, 0, 0};
    for (const eng::DrawItem& item : list.items()) {
        if (item.opacity <= 0) continue;
        const eng::Vec2 l = item.world.inverse().apply(p);
        if (l.x < 0 || l.y < 0 || l.x >= item.size.width || l.y >= item.size.height) continue;
        if (item.kind == eng::DrawItem::Kind::Text) return false;
        auto img = eng::Images::pixels(item.image);
        if (!img) continue;
        eng::Rect src = item.source;
        if (src.size.width <= 0 || src.size.height <= 0)
            src = {{0, 0}, {float(img->width), float(img->height)}};
        // Bilinear, edge texels repeated: what the atlas borders give the GL sampler.
        const float u = src.origin.x + l.x / item.size.width * src.size.width - 0.5f;
        const float v = src.origin.y + (1 - l.y / item.size.height) * src.size.height - 0.5f;
        const int x0 = static_cast<int>(std::floor(u)), y0 = static_cast<int>(std::floor(v));
        const float fx = u - x0, fy = v - y0;
        float texel[4] = {0, 0, 0, 0};
        for (int k = 0; k < 4; ++k) {
            const int tx = std::clamp(x0 + (k & 1), 0, img->width - 1),
                      ty = std::clamp(y0 + (k >> 1), 0, img->height - 1);
            const float w = ((k & 1) ? fx : 1 - fx) * ((k >> 1) ? fy : 1 - fy);
            const uint8_t* t = &img->rgba[(static_cast<size_t>(ty) * img->width + tx) * 4];
            const float a = t[3] / 255.0f;
            for (int c = 0; c < 3; ++c) texel[c] += w * t[c] * a;  // premultiplied
            texel[3] += w * a;
        }
        const float o = item.opacity / 255.0f;
        const float tint[3] = {item.color.r / 255.0f, item.color.g / 255.0f, item.color.b / 255.0f};
        const float alpha = texel[3] * o;
        for (int c = 0; c < 3; ++c) acc[c] = texel[c] * tint[c] * o + acc[c] * (1 - alpha);
    }
    out = {static_cast<int>(std::lround(acc[0])), static_cast<int>(std::lround(acc[1])),
           static_cast<int>(std::lround(acc[2]))};
    return true;
}

class SceneShotTest : public rt::GlFixture {
protected:
    void SetUp() override {
        eng::Director::get().reset();
        GlFixture::SetUp();
        if (IsSkipped()) return;
        dataDir_ = std::make_unique<TempWritableDir>();
        view_->setDesignResolution(1242, 2208, eng::ResolutionPolicy::ShowAll);
        eng::Director::get().setView(view_);
        UserData::getInstance()->generateSystemData();
        UserData::getInstance()->generateGameRecordDataTable();
        // Past the beginner's waves, so no how-to popup covers the battle.
        UserData::getInstance()->setSystemDataTable(UserData::kBestStage, 21);
        gd_ = GameData::getInstance();
        gd_->dataInit();
        gd_->isSplash = false;
    }
    void TearDown() override {
        eng::Director::get().reset();
        dataDir_.reset();
        GlFixture::TearDown();
    }

    template <class T>
    T* start(eng::Scene* scene, float seconds) {
        eng::Director::get().runWithScene(scene);
        frames(seconds);
        eng::Scene* s = eng::Director::get().runningScene();
        return s && !s->children().empty() ? dynamic_cast<T*>(s->children().front()) : nullptr;
    }
    void frames(float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 60) eng::Director::get().mainLoop(1.0f / 60);
    }
    rt::Frame shot() { return render(eng::Director::get().drawList()); }

    // The pixel at a node's world point matches what the draw list composes there.
    void expectAsComposed(const rt::Frame& f, eng::Vec2 p, const char* what) {
        SCOPED_TRACE(what);
        Rgb expect;
        ASSERT_TRUE(composed(eng::Director::get().drawList(),
                             {std::floor(p.x) + 0.5f, std::floor(p.y) + 0.5f}, expect))
            << "a label covers the probe";
        Rgb got = f.at(static_cast<int>(p.x), static_cast<int>(p.y));
        EXPECT_TRUE(got.near(expect, 4)) << "got " << got << ", the scene says " << expect;
    }
    static eng::Vec2 centreOf(const eng::Node* n) {
        eng::Rect r = n->boundsInWorld();
        return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
    }

    std::unique_ptr<TempWritableDir> dataDir_;
    GameData* gd_ = nullptr;
};

TEST_F(SceneShotTest, Menu) {
    MenuScene* menu = start<MenuScene>(MenuScene::createScene(), 1.5f);
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->getPlayBtn(), nullptr);
    rt::Frame f = shot();
    const eng::Vec2 play = centreOf(menu->getPlayBtn());
    expectAsComposed(f, {play.x, play.y - 40}, "below the start button's label");
    expectAsComposed(f, {621, 1104}, "the pictured board's centre");
    expectAsComposed(f, {30, 30}, "a corner of the background");
}

TEST_F(SceneShotTest, BattleMidWave) {
    GameScene* game = start<GameScene>(GameScene::createScene(), 0.5f);
    ASSERT_NE(game, nullptr);
    for (int cell : {0, 6, 12, 18, 24}) game->getBoard()->generateDice(cell, cell % 6, 6);
    // Wave 39: one enemy a second, so four seconds in the path is busy and the wave still running.
    gd_->stageNum->renewNum(39);
    game->stageStart();
    frames(4);
    ASSERT_TRUE(gd_->isWave);
    rt::Frame f = shot();
    EXPECT_LE(renderer().lastDrawCalls(), 8);
    expectAsComposed(f, {621 - 40, 1104 + 60}, "the board's centre die, between its pips");
    DiceTower* die = game->getBoard()->getDiceFromPosIndex(0);
    ASSERT_NE(die, nullptr);
    const eng::Rect r = die->boundsInWorld();
    expectAsComposed(f, {r.origin.x + r.size.width / 2, r.origin.y + 6}, "the rim of the die in cell 0");
    const eng::Vec2 banner = centreOf(game->getGameUiLayer()->getTopBanner());
    expectAsComposed(f, {40, banner.y}, "the top banner's left end");
}

TEST_F(SceneShotTest, NightDimmerDarkensTheBattle) {
    GameScene* game = start<GameScene>(GameScene::createScene(), 0.5f);
    ASSERT_NE(game, nullptr);
    const eng::Vec2 probe{621 - 60, 1104 - 60};
    const Rgb before = shot().at(static_cast<int>(probe.x), static_cast<int>(probe.y));
    OptionLayer* options = game->getGameUiLayer()->getOptionLayer();
    ASSERT_NE(options, nullptr);
    options->nightmode();
    frames(1.5f);
    ASSERT_NE(options->getNightDimSpr(), nullptr);
    rt::Frame f = shot();
    expectAsComposed(f, probe, "the board under the dimmer");
    const eng::Sprite* dim = options->getNightDimSpr();
    const float keep = 1 - dim->displayedOpacity() / 255.0f;
    const Rgb after = f.at(static_cast<int>(probe.x), static_cast<int>(probe.y));
    EXPECT_LT(keep, 0.95f);
    EXPECT_NEAR(after.r, before.r * keep + dim->tint().r * (1 - keep), 4);
    EXPECT_NEAR(after.g, before.g * keep + dim->tint().g * (1 - keep), 4);
}

TEST_F(SceneShotTest, Result) {
    ResultScene* result = start<ResultScene>(ResultScene::createScene(), 2.5f);
    ASSERT_NE(result, nullptr);
    rt::Frame f = shot();
    expectAsComposed(f, {30, 30}, "a corner of the background");
    expectAsComposed(f, {621, 1104}, "the board's centre");
    if (result->getHomeBtn()) {
        const eng::Vec2 home = centreOf(result->getHomeBtn());
        expectAsComposed(f, {home.x, home.y - 50}, "the home button");
    }
}

}  // namespace
