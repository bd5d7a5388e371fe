// Every asset file the game names: the font, each texture and each sound, relative to the asset
// folder. The launch checks them all before anything is drawn, and the generator (tools/assetgen)
// checks that it draws exactly the textures and sounds listed here, so the game and its assets
// cannot drift apart unseen. A new asset is one line in AssetCatalogue.cpp (a button: one stem,
// which names its pressed image too).
//
// No engine here: the generator builds this file on its own.
#pragma once

#include <string>
#include <vector>

class AssetCatalogue {
public:
    // Every named file, the font first.
    static const std::vector<std::string>& names();
};
