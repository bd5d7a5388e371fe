// Drawing surface and small cairo helpers shared by every asset family.
//
// A Canvas is one ARGB image; one canvas pixel is one design unit in the game.
// AssetWriter owns the output folder and is the only thing that touches disk.
#pragma once

#include <cairo.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace assetgen {

struct Rgb {
    double r, g, b;
};

constexpr Rgb rgb(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }

// Mix towards black (f < 1) or white (f > 1 means mix by f - 1 towards white).
Rgb shade(Rgb c, double f);

class Canvas {
public:
    Canvas(int w, int h);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    int width() const { return w_; }
    int height() const { return h_; }

    // Scales the colour channels of every pixel; alpha stays, so shapes keep their outline.
    void darken(double factor);
    // Box blur of all channels, used for soft shadows.
    void blur(int radius, int passes);

private:
    int w_, h_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

class AssetWriter {
public:
    explicit AssetWriter(std::filesystem::path root);
    // `density` above 1: an image drawn at that many pixels per design unit, for being shown enlarged;
    // the file says so in its pHYs chunk (density times 72 dpi), and the engine sizes it by that.
    void png(const Canvas& canvas, const std::string& rel, int density = 1);
    void bytes(const std::string& rel, const std::vector<unsigned char>& data);
    int count() const { return count_; }
    // Every file written, relative to the root, in order.
    const std::vector<std::string>& written() const { return written_; }

private:
    std::filesystem::path prepare(const std::string& rel);
    std::filesystem::path root_;
    int count_ = 0;
    std::vector<std::string> written_;
};

using ButtonArt = std::function<void(cairo_t* cr, int w, int h, bool pressed)>;

// Writes stem + ".png" and the darker pressed image stem + "_s.png".
// The art sees pressed = true for the second image, so a switch can show its other state.
void writeButton(AssetWriter& out, const std::string& stem, int w, int h, const ButtonArt& art,
                 int density = 1);

void setColour(cairo_t* cr, Rgb c, double alpha = 1.0);
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void circle(cairo_t* cr, double cx, double cy, double r);

enum class Weight { Regular, Bold };
enum class Align { Left, Centre, Right };

// Loads Roboto Regular and Bold from the folder; exits with a message when they are missing.
void initFonts(const std::filesystem::path& dir);
void releaseFonts();
void useFont(cairo_t* cr, double size, Weight weight);
double textWidth(cairo_t* cr, std::string_view text, double size, Weight weight);
// Centres the ink of the text on (cx, cy).
void textCentred(cairo_t* cr, std::string_view text, double size, double cx, double cy,
                 Weight weight = Weight::Bold);
// Places the text on a baseline, aligned by its advance width.
void textLine(cairo_t* cr, std::string_view text, double size, double x, double baseline, Align align,
              Weight weight = Weight::Regular);

}  // namespace assetgen
