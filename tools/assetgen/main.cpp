// talvex_assetgen: draws every texture and synthesises every sound the game names.
//
// Usage: talvex_assetgen OUTPUT_DIR [FONT_DIR]
// The build runs it into its asset folder, so a fresh clone needs no binary assets.
#include <cstdio>
#include <filesystem>

#include "Art.h"

#ifndef TALVEX_FONT_DIR
#define TALVEX_FONT_DIR "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF"
#endif

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR [FONT_DIR]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path fontDir = argc == 3 ? argv[2] : TALVEX_FONT_DIR;
    assetgen::initFonts(fontDir);
    assetgen::AssetWriter out(argv[1]);
    assetgen::drawDice(out);
    assetgen::drawButtons(out);
    assetgen::drawPlates(out);
    assetgen::drawEffects(out);
    assetgen::drawBalloons(out);
    assetgen::drawHowTo(out);
    assetgen::writeSounds(out);
    assetgen::drawAppIcons(out);
    assetgen::releaseFonts();
    std::printf("talvex_assetgen: wrote %d files to %s\n", out.count(), argv[1]);
    return 0;
}
