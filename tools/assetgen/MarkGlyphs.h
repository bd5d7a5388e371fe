// The element marks' own shapes. Each element's mark differs from every other in its outline alone,
// since the players it is for may see the dice's colours alike: a flame of three tongues, a lightning
// bolt, a snowflake, a round drop with a long point, a skull and a pair of chevrons. The upgrade
// panel's icons keep the shared glyphs.
//
// As the shared glyphs, each is centred on (cx, cy) in a box of side s, in the caller's colour.
#pragma once

#include "Canvas.h"

namespace assetgen::markglyph {

void flame(cairo_t* cr, double cx, double cy, double s);
void drop(cairo_t* cr, double cx, double cy, double s);
// The shape of the element of colour c (0..5).
void ofColour(cairo_t* cr, int c, double cx, double cy, double s);

}  // namespace assetgen::markglyph
