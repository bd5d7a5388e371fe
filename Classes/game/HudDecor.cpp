/*
 * Makes tinted labels in the game's typeface and swaps whatever a node is running for a new
 * action.
 */
#include "game/HudDecor.h"

#include <utility>

#include "model/TransUtils.h"

eng::Label* HudDecor::makeLabel(const std::string& text, float size, eng::Color3 colour) {
    auto* label = eng::create<eng::Label>(text, TransUtils::kFont, size);
    label->setTint(colour);
    return label;
}

void HudDecor::restart(eng::Node* n, eng::ActionPtr a) {
    n->stopAllActions();
    n->runAction(std::move(a));
}
