// The pieces the menu and the result scene draw alike: the full-screen background in the player's
// background colour, the title banner, the night-mode overlay, the big button at the top with its
// title, the dice of a saved board, the labels of the wave reached and the best wave, and the button
// sound.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "model/TransUtils.h"

class DiceTower;
class DiceData;

class SceneDecor {
public:
    static constexpr const char* kPixel = "texture/share/pixel.png";
    // The pixel image is 4 by 4 units: a rectangle's scale is its size divided by this.
    static constexpr float kPixelSize = 4;
    static constexpr const char* kBannerImage = "texture/bg/banner.png";
    static constexpr const char* kBannerText = "T A L V E X";
    static constexpr float kBannerFontSize = 80;
    static constexpr float kBannerGlobalOrder = 3;
    static constexpr float kBannerTextGlobalOrder = 4;
    static constexpr float kNightGlobalOrder = 2;
    static constexpr int kNightOpacity = 140;
    static constexpr float kTitleFontSize = 80;
    static constexpr float kTopWaveFontSize = 60;
    // Heights of the wave label and the best-wave label.
    static constexpr float kWaveLabelY = 540;
    static constexpr float kTopWaveLabelY = 430;
    // The start and home buttons hang this far below the top; the title label stands lower.
    static constexpr float kTopButtonDrop = TransUtils::kBannerHeight;
    static constexpr float kTitleDrop = 550;
    static constexpr float kTopButtonGlobalOrder = 2;

    // The full-screen rectangle in the colour of the stored background choice ("HIDDEN").
    static eng::Sprite* generateWhiteBg(eng::Size visible);
    // The banner at the top centre, with the title at its centre.
    static eng::Sprite* generateBanner(eng::Size visible);
    // The black overlay of night mode, or null when the stored night mode ("NIDASDWE") is off.
    static eng::Sprite* generateNightBg(eng::Size visible);
    // A button container at the origin, added to `parent`.
    static eng::ButtonMenu* generateButtonMenu(eng::Node* parent);
    // The big button hanging from the top centre (the menu's start, the result's home), added to
    // `menu`; a press plays the button sound, then `onPress`.
    static eng::ImageButton* generateTopButton(eng::ButtonMenu* menu, eng::Size visible, const char* image,
                                               const char* selected, std::function<void()> onPress);
    // The title under the top button ("Start", "Result").
    static eng::Label* generateTitleLabel(const std::string& text, eng::Size visible);
    // The dice of a saved board at their cells, added to `parent`, each drawn over the cells above it;
    // empty cells and cells past the board are skipped.
    static std::vector<DiceTower*> generateSavedDice(eng::Node* parent, const std::vector<DiceData*>& cells);
    // A black label of the scenes' font, centred at `pos`.
    static eng::Label* generateLabel(const std::string& text, float size, eng::Vec2 pos);
    // "Top Wave " and the stored best wave, digits grouped.
    static eng::Label* generateTopWaveLabel(eng::Size visible);
    static void playButtonSound();
};
