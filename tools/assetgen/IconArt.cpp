// The application icon: a white die on the dark banner colour, its five pips in dice colours. It is
// drawn from vectors at every size it ships in, so the 48 px menu icon is as sharp as the 512 px one.
//
// Desktop icons follow the freedesktop hicolor layout, ready to be installed as they are. The web
// app's icons sit beside them; the maskable one fills its square and keeps the die inside the central
// circle (80 % of the side) that every launcher mask leaves visible.
#include <string>
#include <utility>

#include "Art.h"
#include "Palette.h"

namespace assetgen {

namespace {

constexpr int kHicolorSizes[] = {48, 64, 128, 256, 512};

// Corner, corner, centre, corner, corner: the five-pip face, in unit coordinates of the die.
constexpr std::pair<double, double> kPips[] = {
    {-0.27, -0.27}, {0.27, -0.27}, {0, 0}, {-0.27, 0.27}, {0.27, 0.27}};

// The die, centred on (cx, cy), `side` wide; pips take the dice colours, the centre one the dark plate's.
void iconDie(cairo_t* cr, double cx, double cy, double side) {
    const double half = side / 2;
    // A soft drop below the face keeps it apart from the plate at large sizes and costs nothing at small.
    roundRect(cr, cx - half, cy - half + side * 0.05, side, side, side * 0.2);
    setColour(cr, shade(palette::night, 0.55), 0.6);
    cairo_fill(cr);
    roundRect(cr, cx - half, cy - half, side, side, side * 0.2);
    setColour(cr, palette::white);
    cairo_fill(cr);
    const Rgb pipColours[] = {palette::dice[0], palette::dice[1], palette::night, palette::dice[2],
                              palette::dice[3]};
    for (int i = 0; i < 5; ++i) {
        circle(cr, cx + kPips[i].first * side, cy + kPips[i].second * side, side * 0.125);
        setColour(cr, pipColours[i]);
        cairo_fill(cr);
    }
}

// The launcher icon: a rounded dark plate with a small margin, transparent outside it.
void drawPlateIcon(AssetWriter& out, int size, const std::string& rel) {
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    const double s = size;
    roundRect(cr, s * 0.04, s * 0.04, s * 0.92, s * 0.92, s * 0.2);
    setColour(cr, palette::night);
    cairo_fill(cr);
    iconDie(cr, s / 2, s / 2, s * 0.62);
    out.png(c, rel);
}

// Full bleed; the die's farthest corner stays within 0.4 of the side from the centre.
void drawMaskableIcon(AssetWriter& out, int size, const std::string& rel) {
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    const double s = size;
    setColour(cr, palette::night);
    cairo_paint(cr);
    iconDie(cr, s / 2, s / 2, s * 0.54);
    out.png(c, rel);
}

}  // namespace

void drawAppIcons(AssetWriter& out) {
    for (int size : kHicolorSizes) {
        const std::string dim = std::to_string(size) + "x" + std::to_string(size);
        drawPlateIcon(out, size, "icons/hicolor/" + dim + "/apps/" + kAppIconName + ".png");
    }
    drawPlateIcon(out, 192, "icons/web/icon-192.png");
    drawPlateIcon(out, 512, "icons/web/icon-512.png");
    drawMaskableIcon(out, 512, "icons/web/icon-maskable-512.png");
}

}  // namespace assetgen
