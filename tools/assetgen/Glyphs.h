// Vector symbols shared by buttons, icons, balloons and the how-to page.
//
// Each glyph fills (or strokes) a shape centred on (cx, cy) that fits a box of
// side s, in the cairo source colour the caller has set.
#pragma once

#include "Canvas.h"

namespace assetgen::glyph {

void play(cairo_t* cr, double cx, double cy, double s);
void pause(cairo_t* cr, double cx, double cy, double s);
void arrowUp(cairo_t* cr, double cx, double cy, double s);
void home(cairo_t* cr, double cx, double cy, double s);
void gear(cairo_t* cr, double cx, double cy, double s);
void chevrons(cairo_t* cr, double cx, double cy, double s, int count);
void cross(cairo_t* cr, double cx, double cy, double s);
void flame(cairo_t* cr, double cx, double cy, double s);
void bolt(cairo_t* cr, double cx, double cy, double s);
void snowflake(cairo_t* cr, double cx, double cy, double s);
void drop(cairo_t* cr, double cx, double cy, double s);
void skull(cairo_t* cr, double cx, double cy, double s);
void star(cairo_t* cr, double cx, double cy, double s, int points, double innerRatio);
void speaker(cairo_t* cr, double cx, double cy, double s, bool soundOn);
void sun(cairo_t* cr, double cx, double cy, double s);
void moon(cairo_t* cr, double cx, double cy, double s);
void share(cairo_t* cr, double cx, double cy, double s);
void podium(cairo_t* cr, double cx, double cy, double s);
void bubbles(cairo_t* cr, double cx, double cy, double s);  // a speech balloon with a heart
void heart(cairo_t* cr, double cx, double cy, double s);
void plus(cairo_t* cr, double cx, double cy, double s);
void arrowRight(cairo_t* cr, double cx, double cy, double s);

// A small die as the player sees it on the board: white face, coloured rim and pips.
void die(cairo_t* cr, double cx, double cy, double s, Rgb colour, int pips);
// A gold coin of radius r.
void coin(cairo_t* cr, double cx, double cy, double r);
// The logo mark: six petals in the six dice colours.
void logo(cairo_t* cr, double cx, double cy, double s);

}  // namespace assetgen::glyph
