// Drawing the heaviest battle frame on the GL ES 2 batch renderer against SDL2's own renderer drawing
// the same draw list one sprite at a time (SDL_RenderCopyEx per item, textures from the same PNGs),
// side by side on the same GL driver into the same number of pixels: the design size (a phone's
// screen) or the default desktop window, which the game draws into directly. The launch is in
// LaunchBench.cpp.
//
// CPU time is the main thread's (what the frame costs the game); the process variants add the
// driver's own threads, which on Mesa's software device do the rasterising for both.
#include <GLES2/gl2.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/platform/desktop/DesktopPlatform.h"
#include "engine/platform/desktop/WorstFrame.h"
#include "engine/platform/gl/GlRenderer.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace {

constexpr int kW = 1242, kH = 2208;
constexpr int kWindowW = 414, kWindowH = 736;

// Argument 0: the design-sized target; 1: the default window, a third of it each way.
bool inWindow(const benchmark::State& state) { return state.range(0) != 0; }

void useOffscreenVideo() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    eng::Files::setAssetDir(TALVEX_ASSET_DIR);
}

void BM_GlBatchRenderer(benchmark::State& state) {
    useOffscreenVideo();
    eng::DesktopPlatform::Options options;
    options.windowWidth = kWindowW;
    options.windowHeight = kWindowH;
    eng::DesktopPlatform platform(options);
    auto view = platform.createView("bench");
    if (!view) {
        state.SkipWithError("no GL ES 2 context");
        return;
    }
    view->setDesignResolution(1242, 2208, eng::ResolutionPolicy::ShowAll);
    eng::GlRenderer& r = *platform.renderer();
    const eng::DrawList frame = rt::worstBattleFrame();
    const bool window = inWindow(state);
    auto draw = [&] {
        if (window)
            r.drawToWindow(frame, kWindowW, kWindowH);
        else
            r.render(frame);
        glFinish();
    };
    draw();  // fills the atlas once, as the first frames of a battle do
    for (auto _ : state) draw();
    state.counters["draw_calls"] = r.lastDrawCalls();
    state.counters["quads"] = r.lastQuads();
    state.counters["items"] = static_cast<double>(frame.items().size());
}

// Text for the SDL side: each distinct string rasterised once into a texture of its own, the way a
// game on SDL_Renderer shows a label (cheaper for SDL than a quad per glyph).
class SdlText {
public:
    explicit SdlText(SDL_Renderer* r) : renderer_(r) {
        std::FILE* f = std::fopen(eng::Files::assetPath("fonts/roboto.ttf").c_str(), "rb");
        if (!f) return;
        std::fseek(f, 0, SEEK_END);
        data_.resize(static_cast<size_t>(std::ftell(f)));
        std::fseek(f, 0, SEEK_SET);
        if (std::fread(data_.data(), 1, data_.size(), f) != data_.size()) data_.clear();
        std::fclose(f);
        ok_ = !data_.empty() && stbtt_InitFont(&info_, data_.data(), 0);
    }
    ~SdlText() {
        for (auto& [k, t] : cache_) SDL_DestroyTexture(t);
    }
    SDL_Texture* texture(const std::string& s, float size, int w, int h) {
        auto key = s + "@" + std::to_string(size);
        if (auto it = cache_.find(key); it != cache_.end()) return it->second;
        std::vector<uint8_t> cov(static_cast<size_t>(w) * h, 0);
        if (ok_) {
            float scale = stbtt_ScaleForMappingEmToPixels(&info_, size);
            int asc = 0, desc = 0, gap = 0;
            stbtt_GetFontVMetrics(&info_, &asc, &desc, &gap);
            float x = 0;
            for (char c : s) {
                int x0, y0, x1, y1, adv, lsb;
                stbtt_GetCodepointBitmapBox(&info_, c, scale, scale, &x0, &y0, &x1, &y1);
                int ox = static_cast<int>(x) + x0, oy = static_cast<int>(asc * scale) + y0;
                if (ox >= 0 && oy >= 0 && ox + (x1 - x0) <= w && oy + (y1 - y0) <= h)
                    stbtt_MakeCodepointBitmap(&info_, &cov[static_cast<size_t>(oy) * w + ox], x1 - x0,
                                              y1 - y0, w, scale, scale, c);
                stbtt_GetCodepointHMetrics(&info_, c, &adv, &lsb);
                x += adv * scale;
            }
        }
        std::vector<uint8_t> rgba(cov.size() * 4);
        for (size_t i = 0; i < cov.size(); ++i)
            rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255, rgba[i * 4 + 3] = cov[i];
        SDL_Texture* t =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
        SDL_UpdateTexture(t, nullptr, rgba.data(), w * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        return cache_[key] = t;
    }

private:
    SDL_Renderer* renderer_;
    std::vector<unsigned char> data_;
    stbtt_fontinfo info_{};
    bool ok_ = false;
    std::map<std::string, SDL_Texture*> cache_;
};

void BM_SdlRendererPerSprite(benchmark::State& state) {
    useOffscreenVideo();
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");  // filtered like ours, not nearest
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no video");
        return;
    }
    const float s = inWindow(state) ? float(kWindowW) / kW : 1;
    const int tw = inWindow(state) ? kWindowW : kW, th = inWindow(state) ? kWindowH : kH;
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, kWindowW, kWindowH, SDL_WINDOW_OPENGL);
    SDL_Renderer* r =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE)
               : nullptr;
    SDL_Texture* target =
        r ? SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, tw, th) : nullptr;
    if (!target) {
        state.SkipWithError(SDL_GetError());
        if (r) SDL_DestroyRenderer(r);
        if (window) SDL_DestroyWindow(window);
        return;
    }
    const eng::DrawList frame = rt::worstBattleFrame();
    std::map<eng::AssetId, SDL_Texture*> textures;
    for (const auto& item : frame.items()) {
        if (item.kind != eng::DrawItem::Kind::Image || textures.count(item.image)) continue;
        auto px = eng::Images::pixels(item.image);
        if (!px) continue;
        SDL_Texture* t =
            SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, px->width, px->height);
        SDL_UpdateTexture(t, nullptr, px->rgba.data(), px->width * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        textures[item.image] = t;
    }
    {
        SdlText text(r);
        auto draw = [&] {
            SDL_SetRenderTarget(r, target);
            SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
            SDL_RenderClear(r);
            for (const auto& item : frame.items()) {
                const eng::Affine& m = item.world;
                SDL_Texture* t = nullptr;
                SDL_Rect src{0, 0, 0, 0};
                if (item.kind == eng::DrawItem::Kind::Image) {
                    auto it = textures.find(item.image);
                    if (it == textures.end()) continue;
                    t = it->second;
                    SDL_QueryTexture(t, nullptr, nullptr, &src.w, &src.h);
                } else {
                    // Rasterised at the size it is shown, as ours is.
                    src = {0, 0, static_cast<int>(std::ceil(item.size.width * s)),
                           static_cast<int>(std::ceil(item.size.height * s))};
                    t = text.texture(std::string(frame.text(item)), item.fontSize * s, src.w, src.h);
                }
                const float sx = std::hypot(m.a, m.b) * s, sy = std::hypot(m.c, m.d) * s;
                const float w = item.size.width * sx, h = item.size.height * sy;
                // SDL rectangles run down from the top; the draw list's world runs up from the bottom.
                SDL_FRect dst{m.tx * s, th - m.ty * s - h, w, h};
                const double angle = -std::atan2(m.b, m.a) * 57.29577951308232;
                SDL_FPoint pivot{0, h};
                SDL_SetTextureColorMod(t, item.color.r, item.color.g, item.color.b);
                SDL_SetTextureAlphaMod(t, static_cast<Uint8>(item.opacity));
                SDL_RenderCopyExF(r, t, &src, &dst, angle, &pivot, SDL_FLIP_NONE);
            }
            SDL_RenderFlush(r);
            glFinish();  // SDL's context is current after the flush
        };
        draw();
        for (auto _ : state) draw();
        state.counters["items"] = static_cast<double>(frame.items().size());
    }
    for (auto& [k, t] : textures) SDL_DestroyTexture(t);
    SDL_DestroyTexture(target);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

BENCHMARK(BM_GlBatchRenderer)->ArgName("window")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdlRendererPerSprite)->ArgName("window")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlBatchRenderer)
    ->Name("BM_GlBatchRenderer/process_cpu")
    ->ArgName("window")
    ->Arg(0)
    ->Arg(1)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdlRendererPerSprite)
    ->Name("BM_SdlRendererPerSprite/process_cpu")
    ->ArgName("window")
    ->Arg(0)
    ->Arg(1)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
