// Canvas, output and text helpers. Text goes through cairo-ft with the Roboto files
// the game ships, so words inside images match the game's own labels.
#include "Canvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <numbers>

namespace assetgen {

namespace {

// Slot 0 holds the regular face and slot 1 the bold one, in both arrays. Cairo does not take
// ownership of an FT_Face, so each must outlive the cairo face built on it.
struct Fonts {
    FT_Library library = nullptr;
    FT_Face faces[2] = {nullptr, nullptr};
    cairo_font_face_t* cairoFaces[2] = {nullptr, nullptr};
};

Fonts fonts;

// Ends the process with status 1, so callers need no error path of their own. std::exit does not
// unwind, so the destructors of local canvases do not run.
[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "talvex_assetgen: %s\n", message.c_str());
    std::exit(1);
}

void loadFace(int slot, const std::filesystem::path& file) {
    if (FT_New_Face(fonts.library, file.c_str(), 0, &fonts.faces[slot]) != 0) {
        fail("cannot load font " + file.string());
    }
    fonts.cairoFaces[slot] = cairo_ft_font_face_create_for_ft_face(fonts.faces[slot], 0);
}

// One pass of a horizontal box blur over one row of premultiplied pixels.
void blurRow(unsigned char* row, int count, int stride, int radius, std::vector<int>& acc) {
    const int window = 2 * radius + 1;
    for (int ch = 0; ch < 4; ++ch) {
        // acc[i] is the sum of the row's first i values, so a window's sum is one subtraction
        // whatever the radius. The sums are complete before the first write, which lets the row be
        // blurred in place.
        acc.assign(count + 1, 0);
        for (int i = 0; i < count; ++i) {
            acc[i + 1] = acc[i] + row[i * stride + ch];
        }
        for (int i = 0; i < count; ++i) {
            const int lo = std::max(0, i - radius);
            const int hi = std::min(count, i + radius + 1);
            // The divisor stays the full window at the ends, so pixels beyond the edge count as
            // transparent and the edge fades: with radius 1, the row 90 90 90 becomes 60 90 60.
            row[i * stride + ch] = static_cast<unsigned char>((acc[hi] - acc[lo]) / window);
        }
    }
}

}  // namespace

Rgb shade(Rgb c, double f) {
    if (f <= 1.0) {
        return {c.r * f, c.g * f, c.b * f};
    }
    const double t = f - 1.0;
    return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t};
}

// cr_ is made from surface_, and members initialise in the order the class declares them, so
// surface_ has to stay declared before cr_.
Canvas::Canvas(int w, int h)
    : w_(w),
      h_(h),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)),
      cr_(cairo_create(surface_)) {
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_BEST);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

// Scales the colour bytes and keeps alpha, so the silhouette is unchanged. The factor must lie
// within 0 to 1: a larger one could lift a premultiplied colour above its alpha or wrap the byte,
// as 200 * 1.5 = 300 would leave 44.
void Canvas::darken(double factor) {
    cairo_surface_flush(surface_);
    unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < h_; ++y) {
        auto* px = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < w_; ++x) {
            const std::uint32_t v = px[x];
            auto scale = [factor](std::uint32_t c) {
                return static_cast<std::uint32_t>(std::lround(c * factor)) & 0xffu;
            };
            px[x] = (v & 0xff000000u) | (scale((v >> 16) & 0xffu) << 16) | (scale((v >> 8) & 0xffu) << 8) |
                    scale(v & 0xffu);
        }
    }
    // Cairo has to be told that the pixels changed behind its back, just as the flush above had to
    // finish its pending drawing first.
    cairo_surface_mark_dirty(surface_);
}

// Each pass blurs the rows and then the columns, which together make a square box; repeated passes
// come close to a Gaussian. The same helper serves both directions, stepping 4 bytes along a row
// and one stride down a column.
void Canvas::blur(int radius, int passes) {
    cairo_surface_flush(surface_);
    unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    std::vector<int> acc;
    for (int p = 0; p < passes; ++p) {
        for (int y = 0; y < h_; ++y) {
            blurRow(data + y * stride, w_, 4, radius, acc);
        }
        for (int x = 0; x < w_; ++x) {
            blurRow(data + x * 4, h_, stride, radius, acc);
        }
    }
    cairo_surface_mark_dirty(surface_);
}

AssetWriter::AssetWriter(std::filesystem::path root) : root_(std::move(root)) {}

// Both png and bytes come through here before they write, so the count and list grow before the
// file exists. A path written twice is listed twice.
std::filesystem::path AssetWriter::prepare(const std::string& rel) {
    const std::filesystem::path file = root_ / rel;
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        fail("cannot create " + file.parent_path().string() + ": " + ec.message());
    }
    ++count_;
    written_.push_back(rel);
    return file;
}

namespace {

uint32_t crc32(const unsigned char* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // 0 - (c & 1) is all ones when the low bit is set and zero otherwise, so the polynomial is
        // applied without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

void putBigEndian(std::vector<unsigned char>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

// Puts a pHYs chunk of `density` times 72 dpi right after the IHDR chunk of the PNG file.
bool markDensity(const std::filesystem::path& file, int density) {
    // IHDR takes 25 bytes: 4 of length, 4 of type, 13 of data and 4 of CRC. pHYs must come before
    // the image data, and this spot always does.
    constexpr size_t kAfterHeader = 8 + 25;  // the signature and IHDR
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (png.size() < kAfterHeader) return false;
    std::vector<unsigned char> chunk;
    putBigEndian(chunk, 9);
    for (char c : std::string("pHYs")) chunk.push_back(static_cast<unsigned char>(c));
    // PNG stores pixels per metre: density 2 is 144 dpi, 144 / 0.0254 = 5669 after rounding.
    const auto perMetre = static_cast<uint32_t>(std::lround(density * 72 / 0.0254));
    putBigEndian(chunk, perMetre);
    putBigEndian(chunk, perMetre);
    chunk.push_back(1);  // the unit is the metre
    // A chunk's CRC covers its type and data but not its length, hence the 4 bytes skipped.
    putBigEndian(chunk, crc32(chunk.data() + 4, chunk.size() - 4));
    png.insert(png.begin() + kAfterHeader, chunk.begin(), chunk.end());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(out);
}

}  // namespace

void AssetWriter::png(const Canvas& canvas, const std::string& rel, int density) {
    const std::filesystem::path file = prepare(rel);
    cairo_surface_flush(canvas.surface());
    if (cairo_surface_write_to_png(canvas.surface(), file.c_str()) != CAIRO_STATUS_SUCCESS) {
        fail("cannot write " + file.string());
    }
    if (density > 1 && !markDensity(file, density)) fail("cannot mark the density of " + file.string());
}

void AssetWriter::bytes(const std::string& rel, const std::vector<unsigned char>& data) {
    const std::filesystem::path file = prepare(rel);
    std::ofstream stream(file, std::ios::binary);
    stream.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    if (!stream) {
        fail("cannot write " + file.string());
    }
}

// The art runs once per state on a fresh canvas, and the pressed image is darkened on top of
// whatever the art itself changed. w and h are pixels; density only marks the file and does not
// scale the drawing.
void writeButton(AssetWriter& out, const std::string& stem, int w, int h, const ButtonArt& art, int density) {
    for (const bool pressed : {false, true}) {
        Canvas canvas(w, h);
        art(canvas.cr(), w, h, pressed);
        if (pressed) {
            canvas.darken(0.72);
        }
        out.png(canvas, stem + (pressed ? "_s.png" : ".png"), density);
    }
}

void setColour(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    constexpr double quarter = std::numbers::pi / 2;
    // Caps the radius at half the shorter side: a 10 by 4 box asked for radius 6 gets 2, and its
    // short ends become half circles.
    r = std::min({r, w / 2, h / 2});
    // Without a new sub-path, cairo would draw a line from the current point to the first arc. The
    // straight sides come from cairo joining one arc to the next.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -quarter, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, quarter);
    cairo_arc(cr, x + r, y + h - r, r, quarter, 2 * quarter);
    cairo_arc(cr, x + r, y + r, r, 2 * quarter, 3 * quarter);
    cairo_close_path(cr);
}

void circle(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * std::numbers::pi);
    cairo_close_path(cr);
}

// Must run before any text helper. The slot order here is the one useFont picks by.
void initFonts(const std::filesystem::path& dir) {
    if (FT_Init_FreeType(&fonts.library) != 0) {
        fail("cannot start FreeType");
    }
    loadFace(0, dir / "Roboto-Regular.ttf");
    loadFace(1, dir / "Roboto-Bold.ttf");
}

void releaseFonts() {
    for (int i = 0; i < 2; ++i) {
        // The cairo face goes before the FT_Face beneath it. A context that has used a font still
        // holds a reference to it, so canvases with text should be gone by now.
        cairo_font_face_destroy(fonts.cairoFaces[i]);
        FT_Done_Face(fonts.faces[i]);
    }
    FT_Done_FreeType(fonts.library);
}

void useFont(cairo_t* cr, double size, Weight weight) {
    cairo_set_font_face(cr, fonts.cairoFaces[weight == Weight::Bold ? 1 : 0]);
    cairo_set_font_size(cr, size);
}

double textWidth(cairo_t* cr, std::string_view text, double size, Weight weight) {
    useFont(cr, size, weight);
    // A string_view need not end in a null, which cairo's text calls require.
    const std::string s(text);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, s.c_str(), &ext);
    // The advance, unlike the ink width, counts side bearings and trailing spaces.
    return ext.x_advance;
}

void textCentred(cairo_t* cr, std::string_view text, double size, double cx, double cy, Weight weight) {
    useFont(cr, size, weight);
    const std::string s(text);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, s.c_str(), &ext);
    // Centres the ink box, not the baseline: with y_bearing -30, height 30 and cy 50 the baseline
    // lands at 65 and the ink spans 35 to 65. Words with descenders therefore get another
    // baseline; textLine keeps a fixed one.
    cairo_move_to(cr, cx - (ext.x_bearing + ext.width / 2), cy - (ext.y_bearing + ext.height / 2));
    cairo_show_text(cr, s.c_str());
    // cairo_show_text leaves a current point after the text, which would otherwise leak into the
    // caller's next path.
    cairo_new_path(cr);
}

void textLine(cairo_t* cr, std::string_view text, double size, double x, double baseline, Align align,
              Weight weight) {
    // This call also selects the font that cairo_show_text uses below, so it is needed even for
    // left alignment.
    const double w = textWidth(cr, text, size, weight);
    // With x 100 and a width of 40, the text starts at 100 for left, 80 for centre and 60 for
    // right.
    const double start = align == Align::Left ? x : align == Align::Centre ? x - w / 2 : x - w;
    const std::string s(text);
    cairo_move_to(cr, start, baseline);
    cairo_show_text(cr, s.c_str());
    cairo_new_path(cr);
}

}  // namespace assetgen
