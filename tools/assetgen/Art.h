// One entry point per asset family; main runs them all into one output folder.
#pragma once

#include "Canvas.h"

namespace assetgen {

// The application's id: the name of its icon, desktop entry and metainfo file.
inline constexpr const char* kAppIconName = "org.talvex.Talvex";

void drawDice(AssetWriter& out);      // dice parts, logo die, pressed die, icons, coin
void drawButtons(AssetWriter& out);   // every image button and its pressed variants
void drawPlates(AssetWriter& out);    // board, banners, dock, bars, credit, pixel, splash
void drawEffects(AssetWriter& out);   // hit splashes, fire ring, ice, poison, death, finger
void drawBalloons(AssetWriter& out);  // the six element balloons
void drawHowTo(AssetWriter& out);     // the how-to page
void writeSounds(AssetWriter& out);   // the ten sound effects
void drawAppIcons(AssetWriter& out);  // desktop and web app icons (icons/, not loaded by the game)

}  // namespace assetgen
