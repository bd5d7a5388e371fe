// The game's colours. The six dice colours are fixed by the balance rules;
// the rest is the flat interface palette the art is drawn in.
#pragma once

#include <array>

#include "Canvas.h"

namespace assetgen::palette {

inline constexpr std::array<Rgb, 6> dice = {
    rgb(231, 76, 60),    // red, fire
    rgb(241, 196, 15),   // yellow, electric
    rgb(52, 151, 218),   // blue, ice
    rgb(28, 142, 26),    // green, poison
    rgb(44, 62, 80),     // dark blue-grey, death
    rgb(171, 171, 171),  // grey, speed
};

inline constexpr Rgb white = rgb(255, 255, 255);
inline constexpr Rgb ink = rgb(68, 68, 68);        // text and outlines on light plates
inline constexpr Rgb night = rgb(44, 62, 80);      // dark plates: banner, close button
inline constexpr Rgb cloud = rgb(236, 240, 241);   // light plates
inline constexpr Rgb silver = rgb(149, 165, 166);  // neutral plates: bars, fast button
inline constexpr Rgb action = rgb(52, 151, 218);   // primary buttons
inline constexpr Rgb go = rgb(46, 204, 113);       // start, yes, one more
inline constexpr Rgb stop = rgb(231, 76, 60);      // end, give up
inline constexpr Rgb gold = rgb(241, 196, 15);
inline constexpr Rgb goldDark = rgb(205, 150, 10);
inline constexpr Rgb frost = rgb(174, 214, 241);
// The element marks on the dice: about 15:1 against the white face, so they read without colour.
inline constexpr Rgb markInk = rgb(40, 40, 40);

}  // namespace assetgen::palette
