// The how-to page: four panels, each a small picture and a few words, for spawning,
// merging, waves and upgrades. It stands from y 60 up to just under the close button.
#include <array>
#include <initializer_list>
#include <string_view>

#include "Art.h"
#include "Glyphs.h"
#include "Palette.h"

namespace assetgen {

namespace {

constexpr int kW = 1100;
constexpr int kH = 1800;
// Four panels at this pitch end at 180 + 4 * 400 = 1780, which leaves 20 of the page height kH.
// Another panel or a larger pitch needs a taller page.
constexpr double kTop = 180;    // first panel, below the title
constexpr double kPanel = 400;  // panel pitch
// Only the wave panel uses this; the other panels place their pictures by their own x values. All
// pictures must end left of x 600, where the text column starts.
constexpr double kMid = 300;    // centre x of the pictures

// The caller breaks the text into lines that fit from x 600 to the page edge. Lines are 48 apart
// from y0 + 170, so a fifth stands at y0 + 362 and a sixth would leave the panel.
void panelText(cairo_t* cr, double y0, Rgb colour, std::string_view title,
               std::initializer_list<std::string_view> lines) {
    setColour(cr, colour);
    textLine(cr, title, 60, 600, y0 + 110, Align::Left, Weight::Bold);
    setColour(cr, palette::ink);
    double y = y0 + 170;
    for (const std::string_view line : lines) {
        textLine(cr, line, 36, 600, y, Align::Left);
        y += 48;
    }
}

void miniSpawnButton(cairo_t* cr, double cx, double cy) {
    roundRect(cr, cx - 110, cy - 55, 220, 110, 26);
    setColour(cr, palette::action);
    cairo_fill(cr);
    roundRect(cr, cx - 102, cy - 22, 204, 70, 20);
    setColour(cr, palette::white);
    cairo_fill(cr);
    // The source colour is still the white of the inset, so the label shows on the 33 high
    // coloured band left above it.
    textCentred(cr, "SPAWN", 30, cx, cy - 36);
    glyph::coin(cr, cx - 34, cy + 14, 16);
    setColour(cr, palette::ink);
    textCentred(cr, "10", 30, cx + 14, cy + 14);
}

void miniGrid(cairo_t* cr, double cx, double cy, double cell) {
    roundRect(cr, cx - cell * 1.6, cy - cell * 1.6, cell * 3.2, cell * 3.2, cell * 0.3);
    setColour(cr, rgb(226, 231, 234));
    cairo_fill(cr);
    // The loop only collects the nine squares in one path; the single fill after it paints them
    // all.
    for (int r = -1; r <= 1; ++r) {
        for (int c = -1; c <= 1; ++c) {
            roundRect(cr, cx + c * cell * 1.03 - cell * 0.45, cy + r * cell * 1.03 - cell * 0.45, cell * 0.9,
                      cell * 0.9, cell * 0.18);
        }
    }
    setColour(cr, rgb(200, 202, 204));
    cairo_fill(cr);
}

void spawnPanel(cairo_t* cr, double y0) {
    const double cy = y0 + 190;
    miniSpawnButton(cr, 150, cy);
    setColour(cr, palette::ink);
    glyph::arrowRight(cr, 300, cy, 70);
    miniGrid(cr, 440, cy, 70);
    // One grid step is 70 * 1.03, about 72, so this offset puts the die on the top right cell. At
    // 66 it just covers the 63 wide square.
    glyph::die(cr, 440 + 72, cy - 72, 66, palette::dice[3], 1);
    panelText(cr, y0, palette::action, "Spawn",
              {"Tap Spawn to buy a die.", "It lands on a free cell.", "Each die costs a bit more."});
}

void mergePanel(cairo_t* cr, double y0) {
    const double cy = y0 + 190;
    glyph::die(cr, 90, cy, 110, palette::dice[0], 2);
    glyph::die(cr, 250, cy, 110, palette::dice[0], 2);
    setColour(cr, palette::ink);
    cairo_move_to(cr, 96, cy - 80);
    // Both control points lie at cy - 130, so the arc peaks at cy - 117.5, at x 170, midway
    // between the two dice.
    cairo_curve_to(cr, 130, cy - 130, 210, cy - 130, 244, cy - 80);
    cairo_set_line_width(cr, 8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    // The stroke has emptied the path, so the arrowhead is a shape of its own, filled in the same
    // ink.
    cairo_move_to(cr, 252, cy - 62);
    cairo_line_to(cr, 222, cy - 80);
    cairo_line_to(cr, 254, cy - 96);
    cairo_close_path(cr);
    cairo_fill(cr);
    glyph::arrowRight(cr, 372, cy, 70);
    glyph::die(cr, 480, cy, 120, palette::dice[2], 3);
    panelText(cr, y0, palette::dice[0], "Merge",
              {"Drag a die onto its twin:", "same colour, same pips.", "You get one pip more",
               "and a new colour."});
}

void wavePanel(cairo_t* cr, double y0) {
    const double cy = y0 + 200;
    miniGrid(cr, kMid, cy - 10, 56);
    // The path is left open, so the stroke draws a U round the grid without a top edge.
    cairo_move_to(cr, kMid - 130, cy - 170);
    cairo_line_to(cr, kMid - 130, cy + 130);
    cairo_line_to(cr, kMid + 130, cy + 130);
    cairo_line_to(cr, kMid + 130, cy - 170);
    setColour(cr, rgb(111, 111, 111));
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    // Offsets from (kMid, cy); each has one coordinate at 130 or -130, which centres its square on
    // the track. The first entry names std::array so that the element type can be deduced for the
    // bare pairs.
    for (const auto& p : {std::array{-130.0, -120.0}, {-130.0, 40.0}, {-20.0, 130.0}, {130.0, 90.0}}) {
        roundRect(cr, kMid + p[0] - 20, cy + p[1] - 20, 40, 40, 8);
    }
    setColour(cr, rgb(255, 60, 58));
    cairo_fill(cr);
    roundRect(cr, kMid + 180, cy - 60, 100, 80, 18);
    setColour(cr, palette::go);
    cairo_fill(cr);
    setColour(cr, palette::white);
    glyph::play(cr, kMid + 230, cy - 20, 60);
    panelText(cr, y0, palette::go, "Waves",
              {"Press Play to start a wave.", "Dice fire on their own.", "Stop every enemy on",
               "the path. Every 10th", "wave brings a boss."});
}

void upgradePanel(cairo_t* cr, double y0) {
    const double cy = y0 + 190;
    glyph::coin(cr, 110, cy, 56);
    setColour(cr, palette::ink);
    glyph::arrowRight(cr, 240, cy, 70);
    glyph::die(cr, 400, cy, 150, palette::dice[1], 1);
    // The die is painted in its own colours, so ink is set again. The label must follow the die or
    // the face would cover it.
    setColour(cr, palette::ink);
    textCentred(cr, "Lv.2", 30, 400, cy - 40);
    setColour(cr, palette::go);
    glyph::arrowUp(cr, 510, cy - 60, 70);
    panelText(cr, y0, palette::goldDark, "Upgrade",
              {"Spend coins on a colour:", "all its dice hit harder", "and their power grows.",
               "Hold a button to see it."});
}

}  // namespace

void drawHowTo(AssetWriter& out) {
    Canvas c(kW, kH);
    cairo_t* cr = c.cr();
    // The 6 wide outline is centred on its path, so an inset of 3 keeps it whole at the canvas
    // edge. The fill below preserves the path for that stroke.
    roundRect(cr, 3, 3, kW - 6, kH - 6, 48);
    setColour(cr, palette::white);
    cairo_fill_preserve(cr);
    setColour(cr, rgb(214, 220, 224));
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    setColour(cr, palette::night);
    textLine(cr, "How to play", 80, kW / 2.0, 120, Align::Centre, Weight::Bold);
    spawnPanel(cr, kTop);
    mergePanel(cr, kTop + kPanel);
    wavePanel(cr, kTop + 2 * kPanel);
    upgradePanel(cr, kTop + 3 * kPanel);
    out.png(c, "texture/howto/howto.png");
}

}  // namespace assetgen
