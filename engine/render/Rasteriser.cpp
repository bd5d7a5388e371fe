// The software rasteriser behind headless screenshots and pixel checks: every draw item becomes a
// quad, each covered pixel centre is mapped back into the quad and sampled (nearest texel), tinted,
// faded and blended over what is below. Slow and simple on purpose: it is the reference the GL
// renderer's output can be compared with, not a renderer for play.
#include <algorithm>
#include <cmath>

#include "engine/render/DrawList.h"
#include "engine/render/FontFace.h"
#include "engine/render/Images.h"

namespace eng {

namespace {

struct Canvas {
    int w, h;
    float scaleX, scaleY;  // output pixels per design unit
    std::vector<uint8_t>& px;
};

struct Texel {
    float r, g, b, a;  // 0..1, straight alpha
};

// Covers the quad (0,0)..(qw,qh) under `m` (quad units -> design units); sample(u, v) gets the quad
// point in 0..1 with v = 0 at the top edge.
// A template on the sampler: it runs once per covered pixel and inlines into the loop.
template <class Sample>
void fillQuad(Canvas& c, const Affine& m, float qw, float qh, Color3 tint, int opacity,
              const Sample& sample) {
    if (qw <= 0 || qh <= 0 || opacity <= 0) return;
    const Affine toPixels = Affine{c.scaleX, 0, 0, -c.scaleY, 0, static_cast<float>(c.h)} * m;
    const Affine back = toPixels.inverse();
    const Vec2 corners[4] = {toPixels.apply({0, 0}), toPixels.apply({qw, 0}), toPixels.apply({0, qh}),
                             toPixels.apply({qw, qh})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vec2& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0))),
              ix1 = std::min(c.w, static_cast<int>(std::ceil(x1)));
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0))),
              iy1 = std::min(c.h, static_cast<int>(std::ceil(y1)));
    const float tr = tint.r / 255.0f, tg = tint.g / 255.0f, tb = tint.b / 255.0f, fade = opacity / 255.0f;
    for (int y = iy0; y < iy1; ++y) {
        for (int x = ix0; x < ix1; ++x) {
            const Vec2 q = back.apply({x + 0.5f, y + 0.5f});
            if (q.x < 0 || q.y < 0 || q.x >= qw || q.y >= qh) continue;
            const Texel t = sample(q.x / qw, 1 - q.y / qh);
            const float a = t.a * fade;
            if (a <= 0) continue;
            uint8_t* d = &c.px[(static_cast<size_t>(y) * c.w + x) * 4];
            const float da = d[3] / 255.0f;
            const float outA = a + da * (1 - a);
            const float src[3] = {t.r * tr, t.g * tg, t.b * tb};
            for (int k = 0; k < 3; ++k) {
                const float dst = d[k] / 255.0f;
                // Straight alpha out: blend premultiplied, then divide the coverage back out.
                const float v = outA > 0 ? (src[k] * a + dst * da * (1 - a)) / outA : 0;
                d[k] = static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
            }
            d[3] = static_cast<uint8_t>(std::lround(std::clamp(outA, 0.0f, 1.0f) * 255));
        }
    }
}

void drawImage(Canvas& c, const DrawItem& item) {
    if (item.image == kNoAsset) {
        // No image: a solid rectangle of the item's colour (the director's fade).
        fillQuad(c, item.world, item.size.width, item.size.height, item.color, item.opacity,
                 [](float, float) {
                     return Texel{1, 1, 1, 1};
                 });
        return;
    }
    auto img = Images::pixels(item.image);
    if (!img || img->width <= 0 || img->height <= 0) return;
    Rect src = item.source;
    if (src.size.width <= 0 || src.size.height <= 0) src = {{0, 0}, {float(img->width), float(img->height)}};
    const ImageData& data = *img;
    fillQuad(c, item.world, item.size.width, item.size.height, item.color, item.opacity,
             [&data, src](float u, float v) {
                 int tx = static_cast<int>(std::floor(src.origin.x + u * src.size.width));
                 int ty = static_cast<int>(std::floor(src.origin.y + v * src.size.height));
                 tx = std::clamp(tx, 0, data.width - 1);
                 ty = std::clamp(ty, 0, data.height - 1);
                 const uint8_t* p = &data.rgba[(static_cast<size_t>(ty) * data.width + tx) * 4];
                 return Texel{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
             });
}

// Lines stacked from the top of the box, each placed by the item's alignment; glyph bitmaps are made
// at the pixel size the text is drawn at, so small and large text are both crisp.
void drawText(Canvas& c, const DrawItem& item, std::string_view text) {
    const FontFace* face = FontFace::load(item.image);
    if (!face || item.fontSize <= 0) return;
    const float scale = face->scaleFor(item.fontSize);
    const float lineHeight = static_cast<float>(face->ascent() - face->descent()) * scale;
    const Affine& w = item.world;
    const float ppu = std::sqrt(std::fabs(w.a * w.d - w.b * w.c)) * std::sqrt(c.scaleX * c.scaleY);
    if (ppu <= 0) return;
    const float pixelScale = scale * ppu;
    const auto lines = FontFace::splitLines(text);
    for (size_t li = 0; li < lines.size(); ++li) {
        const auto& line = lines[li];
        const float width = static_cast<float>(face->lineWidth(line)) * scale;
        float pen = item.align == 0   ? 0
                    : item.align == 1 ? (item.size.width - width) / 2
                                      : item.size.width - width;
        const float baseline =
            item.size.height - static_cast<float>(li) * lineHeight - face->ascent() * scale;
        for (size_t i = 0; i < line.size(); ++i) {
            const auto glyph = face->glyph(line[i], pixelScale);
            const FontFace::Bitmap& g = *glyph;
            if (g.width > 0 && g.height > 0) {
                const float gw = g.width / ppu, gh = g.height / ppu;
                const float left = pen + g.xoff / ppu, top = baseline - g.yoff / ppu;
                const Affine place = w * Affine{1, 0, 0, 1, left, top - gh};
                fillQuad(c, place, gw, gh, item.color, item.opacity, [&g](float u, float v) {
                    const int x = std::clamp(static_cast<int>(u * g.width), 0, g.width - 1);
                    const int y = std::clamp(static_cast<int>(v * g.height), 0, g.height - 1);
                    return Texel{1, 1, 1, g.alpha[static_cast<size_t>(y) * g.width + x] / 255.0f};
                });
            }
            pen += face->advance(line[i], i + 1 < line.size() ? line[i + 1] : 0) * scale;
        }
    }
}

}  // namespace

std::vector<uint8_t> rasterise(const DrawList& list, int w, int h, Size design) {
    if (w <= 0 || h <= 0) return {};
    // An opaque black frame, as a cleared screen is.
    std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    Canvas c{w, h, design.width > 0 ? w / design.width : 1, design.height > 0 ? h / design.height : 1, px};
    for (const DrawItem& item : list.items()) {
        if (item.kind == DrawItem::Kind::Text)
            drawText(c, item, list.text(item));
        else
            drawImage(c, item);
    }
    return px;
}

}  // namespace eng
