/*
 * Expands a few compact tables into one flat list of file names and keeps it for the life of the
 * process. Single images and sounds are listed as they are, while numbered images and button pairs
 * are stored as patterns that collect() spells out.
 */
#include "model/AssetCatalogue.h"

namespace {

const char* const kFont = "fonts/roboto.ttf";

// Images that fit neither pattern below go here, such as spawnbtn_un.png, a third image beside the
// pair its button stem gives, and dice_s.png, which has no plain partner in the list.
const char* const kTextures[] = {
    "texture/share/pixel.png",
    "texture/share/coin.png",
    "texture/dice/body.png",
    "texture/dice/edge.png",
    "texture/dice/shadow.png",
    "texture/dice/dot.png",
    "texture/icon/talvex.png",
    "texture/ui/dice_s.png",
    "texture/ui/spawnbtn_un.png",
    "texture/board/board.png",
    "texture/board/shadow.png",
    "texture/bg/banner.png",
    "texture/bg/doc.png",
    "texture/option/bar.png",
    "texture/option/credit.png",
    "texture/splash/icon.png",
    "texture/howto/howto.png",
    "texture/howto/finger.png",
    "texture/effect/fire/effect.png",
    "texture/effect/death/mark.png",
    "texture/effect/poison/mark.png",
};

// Numbered families: prefix + each number from..to + ".png".
struct Family {
    const char* prefix;
    int from, to;
};
// Both ends count: the balloon family, 0 to 5, gives six names, while the ice family starts at 1
// and gives three.
const Family kFamilies[] = {
    {"texture/balloon/", 0, 5}, {"texture/effect/ice/", 1, 3}, {"texture/effect/paint/", 1, 8},
    {"texture/icon/", 0, 6},    {"texture/dice/mark/", 0, 5},
};

// Image buttons: stem + ".png" and the pressed stem + "_s.png".
const char* const kButtonStems[] = {
    "texture/ui/playbtn",          "texture/ui/pausebtn",          "texture/ui/upbtn",
    "texture/ui/homebtn",          "texture/ui/miniplaybtn",       "texture/ui/fastbtn",
    "texture/ui/optionbtn",        "texture/ui/spawnbtn",          "texture/ui/onemorebtn",
    "texture/ui/endbtn",           "texture/menu/facebookbtn",     "texture/menu/sharebtn",
    "texture/menu/rankbtn",        "texture/menu/upjuckbtn",       "texture/option/mutebtn",
    "texture/option/nightmodebtn", "texture/option/simplemodebtn", "texture/option/mainmenubtn",
    "texture/option/giveupbtn",    "texture/option/howtobtn",      "texture/share/yesbtn",
    "texture/share/nobtn",         "texture/howto/xbtn",           "texture/option/elementmarkbtn",
};

const char* const kSounds[] = {
    "sound/attack1.mp3",  "sound/attack2.mp3", "sound/attack3.mp3", "sound/btn.mp3",   "sound/enemydie.mp3",
    "sound/gameover.mp3", "sound/mix.mp3",     "sound/result.mp3",  "sound/swipe.mp3", "sound/wavestart.mp3",
};

// The tables add up to 1 font + 21 single images + 30 numbered ones + 48 from the 24 button stems
// + 10 sounds = 110 names.
std::vector<std::string> collect() {
    std::vector<std::string> all = {kFont};
    for (const char* t : kTextures) all.emplace_back(t);
    for (const Family& f : kFamilies) {
        for (int i = f.from; i <= f.to; ++i) all.push_back(f.prefix + std::to_string(i) + ".png");
    }
    for (const char* stem : kButtonStems) {
        all.push_back(std::string(stem) + ".png");
        all.push_back(std::string(stem) + "_s.png");
    }
    for (const char* s : kSounds) all.emplace_back(s);
    return all;
}

}  // namespace

const std::vector<std::string>& AssetCatalogue::names() {
    // Built on the first call and never changed afterwards, so callers may keep the returned
    // reference instead of copying the list.
    static const std::vector<std::string> all = collect();
    return all;
}
