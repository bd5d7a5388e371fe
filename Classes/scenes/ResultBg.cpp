/*
 * Adds the coloured rectangle first and the banner second, both built by SceneDecor for the
 * visible size read at construction.
 */
#include "scenes/ResultBg.h"

#include "scenes/SceneDecor.h"

ResultBg::ResultBg() : visibleSize(eng::Director::get().visibleSize()) {
    bgSpr = SceneDecor::generateWhiteBg(visibleSize);
    addChild(bgSpr);
    generateBanner();
}

void ResultBg::generateBanner() {
    bannerSpr = SceneDecor::generateBanner(visibleSize);
    addChild(bannerSpr);
}
