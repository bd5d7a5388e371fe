/*
 * Builds ready-placed nodes for its callers and keeps no state of its own. Buttons, button
 * containers and saved dice are attached to the parent or menu passed in; the other nodes come
 * back unattached, and the caller must add them. The background choice, night mode and best wave
 * are read from the store at the call, so a later change does not reach nodes already built.
 * Global orders stack the night overlay (2) under the banner (3) and the banner's text (4).
 */
#include "scenes/SceneDecor.h"

#include "battle/DiceTower.h"
#include "bridge/SoundManager.h"
#include "model/DiceData.h"
#include "model/TransUtils.h"
#include "store/UserData.h"

eng::Sprite* SceneDecor::generateWhiteBg(eng::Size visible) {
    auto* bg = eng::create<eng::Sprite>(kPixel);
    bg->setAnchor({0.5f, 0.5f});
    bg->setPosition(visible.width / 2, visible.height / 2);
    bg->setScale(visible.width / kPixelSize, visible.height / kPixelSize);
    int64_t hidden = UserData::getInstance()->getSystemData(UserData::kHidden);
    bg->setTint(TransUtils::hiddenColor(static_cast<int>(hidden)));
    return bg;
}

eng::Sprite* SceneDecor::generateBanner(eng::Size visible) {
    auto* banner = eng::create<eng::Sprite>(kBannerImage);
    banner->setGlobalOrder(kBannerGlobalOrder);
    // The anchor is the middle of the top edge, so a y equal to the screen height makes the banner
    // hang from the top.
    banner->setAnchor({0.5f, 1.0f});
    banner->setPosition(visible.width / 2, visible.height);

    eng::Size size = banner->contentSize();
    auto* title = eng::create<eng::Label>(kBannerText, TransUtils::kFont, kBannerFontSize);
    title->setAnchor({0.5f, 0.5f});
    // The title is a child of the banner, so its centre is half the banner's own size, not half
    // the screen's.
    title->setPosition(size.width / 2, size.height / 2);
    title->setTint(eng::kWhite);
    title->setGlobalOrder(kBannerTextGlobalOrder);
    banner->addChild(title);
    return banner;
}

eng::Sprite* SceneDecor::generateNightBg(eng::Size visible) {
    // Callers must check for null before adding the result.
    if (UserData::getInstance()->getSystemData(UserData::kNightMode) == 0) return nullptr;
    auto* night = eng::create<eng::Sprite>(kPixel);
    night->setAnchor({0.5f, 0.0f});
    night->setPosition(visible.width / 2, 0);
    night->setScale(visible.width / kPixelSize, visible.height / 2);
    night->setTint(eng::kBlack);
    night->setOpacity(kNightOpacity);
    night->setGlobalOrder(kNightGlobalOrder);
    return night;
}

eng::ButtonMenu* SceneDecor::generateButtonMenu(eng::Node* parent) {
    auto* menu = eng::create<eng::ButtonMenu>();
    menu->setPosition(0, 0);
    parent->addChild(menu);
    return menu;
}

eng::ImageButton* SceneDecor::generateTopButton(eng::ButtonMenu* menu, eng::Size visible, const char* image,
                                                const char* selected, std::function<void()> onPress) {
    auto* button =
        eng::create<eng::ImageButton>(image, selected, [onPress = std::move(onPress)](eng::ImageButton*) {
            playButtonSound();
            onPress();
        });
    button->setAnchor({0.5f, 1.0f});
    button->setPosition(visible.width / 2, visible.height - kTopButtonDrop);
    button->setImageGlobalOrder(kTopButtonGlobalOrder);
    button->setGlobalOrder(kTopButtonGlobalOrder);
    menu->addChild(button, 2);
    return button;
}

eng::Label* SceneDecor::generateTitleLabel(const std::string& text, eng::Size visible) {
    return generateLabel(text, kTitleFontSize, {visible.width / 2, visible.height - kTitleDrop});
}

std::vector<DiceTower*> SceneDecor::generateSavedDice(eng::Node* parent,
                                                      const std::vector<DiceData*>& cells) {
    std::vector<DiceTower*> dice;
    // Both bounds are needed: a short list ends the loop early, and entries beyond the board have
    // no cell to stand on.
    for (int cell = 0; cell < TransUtils::kCellCount && cell < static_cast<int>(cells.size()); ++cell) {
        const DiceData* data = cells[static_cast<size_t>(cell)];
        if (data == nullptr || !data->isExist) continue;
        auto* die = eng::create<DiceTower>(data->colorType, data->level);
        die->setPosition(TransUtils::diceIndexToWorldPos(cell));
        die->setPosIndex(cell);
        // The local order falls as the cell index rises: cell 0 gets kCellCount, cell 1 one less,
        // and the last cell gets 1.
        parent->addChild(die, TransUtils::kCellCount - cell);
        // Skipped cells leave no gap in this list, so an index in it is not a cell number; the
        // die's position index holds that. With dice in cells 2 and 5 only, dice[1] is the one in
        // cell 5.
        dice.push_back(die);
    }
    return dice;
}

eng::Label* SceneDecor::generateLabel(const std::string& text, float size, eng::Vec2 pos) {
    auto* label = eng::create<eng::Label>(text, TransUtils::kFont, size);
    label->setAnchor({0.5f, 0.5f});
    label->setPosition(pos);
    label->setTint(eng::kBlack);
    return label;
}

eng::Label* SceneDecor::generateTopWaveLabel(eng::Size visible) {
    // Read at the call, so a new best has to be stored before this label is made.
    int64_t best = UserData::getInstance()->getSystemData(UserData::kBestStage);
    return generateLabel("Top Wave " + TransUtils::NumCovertDotString(best), kTopWaveFontSize,
                         {visible.width / 2, kTopWaveLabelY});
}

void SceneDecor::playButtonSound() { SoundManager::effectSound(SoundManager::kBtnSound, false); }
