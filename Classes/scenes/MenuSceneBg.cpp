/*
 * Stacks two sprites made by SceneDecor, the full-screen background first and the banner second,
 * both sized from the visible area.
 */
#include "scenes/MenuSceneBg.h"

#include "scenes/SceneDecor.h"

MenuSceneBg::MenuSceneBg() : visibleSize(eng::Director::get().visibleSize()) {
    generateWhiteBg();
    generateBanner();
}

void MenuSceneBg::generateWhiteBg() {
    bgSpr = SceneDecor::generateWhiteBg(visibleSize);
    addChild(bgSpr);
}

void MenuSceneBg::generateBanner() {
    bannerSpr = SceneDecor::generateBanner(visibleSize);
    addChild(bannerSpr);
}
