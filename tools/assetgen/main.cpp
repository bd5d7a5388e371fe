// talvex_assetgen: draws every texture and synthesises every sound the game names.
//
// Usage: talvex_assetgen OUTPUT_DIR [FONT_DIR]
// The build runs it into its asset folder, so a fresh clone needs no binary assets.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Art.h"
#include "model/AssetCatalogue.h"

#ifndef TALVEX_FONT_DIR
#define TALVEX_FONT_DIR "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF"
#endif

namespace {

// The game checks at launch for exactly the files of its catalogue: a texture or sound drawn here
// and not listed there (or the other way round) is a forgotten line in Classes/model/AssetCatalogue.cpp.
// The font is copied by the build, and app icons (icons/) are not the game's.
int checkCatalogue(const std::vector<std::string>& written) {
    auto isGameAsset = [](const std::string& rel) {
        return rel.rfind("texture/", 0) == 0 || rel.rfind("sound/", 0) == 0;
    };
    const std::vector<std::string>& named = AssetCatalogue::names();
    int mismatches = 0;
    for (const std::string& rel : named) {
        if (isGameAsset(rel) && std::find(written.begin(), written.end(), rel) == written.end()) {
            std::fprintf(stderr, "talvex_assetgen: the game names %s, which was not drawn\n", rel.c_str());
            ++mismatches;
        }
    }
    for (const std::string& rel : written) {
        if (isGameAsset(rel) && std::find(named.begin(), named.end(), rel) == named.end()) {
            std::fprintf(stderr,
                         "talvex_assetgen: %s was drawn but is not in Classes/model/AssetCatalogue.cpp\n",
                         rel.c_str());
            ++mismatches;
        }
    }
    return mismatches;
}

}  // namespace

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
    if (checkCatalogue(out.written()) != 0) return 1;
    std::printf("talvex_assetgen: wrote %d files to %s\n", out.count(), argv[1]);
    return 0;
}
