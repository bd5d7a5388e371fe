/*
 * Builds the dock once in the constructor, background first and then four image buttons in one
 * menu, and keeps a pointer to each for the later fades. A press plays the button sound and then
 * calls the handler given to generateButton(). The handlers pass the request on to the device or
 * game-service bridge, with the best wave read from the store at that moment. A scene that leaves
 * calls both sceneChangeAction() and unableMenu(), since the fade alone disables nothing.
 */
#include "scenes/MenuDoc.h"

#include "bridge/DeviceCommunicator.h"
#include "bridge/GSCommunicator.h"
#include "scenes/SceneDecor.h"
#include "store/UserData.h"

MenuDoc::MenuDoc() : visibleSize(eng::Director::get().visibleSize()) {
    generateDocBg();
    generateDocBtn();
}

// Button 0 is centred at 51.67 + 75 + 91 = 217.67, and each further one lies 201.67 to its right.
float MenuDoc::buttonX(int i) {
    return static_cast<float>(i + 1) * kButtonGap + kButtonWidth * static_cast<float>(i) + kButtonWidth / 2 +
           kButtonInset;
}

void MenuDoc::generateDocBg() {
    docBg = eng::create<eng::Sprite>("texture/bg/doc.png");
    // Anchored at its bottom edge, so the vertical scale leaves that edge at kDocY.
    docBg->setAnchor({0.5f, 0.0f});
    docBg->setScale(1.0f, kDocScaleY);
    docBg->setPosition(visibleSize.width / 2, kDocY);
    addChild(docBg);
}

void MenuDoc::generateDocBtn() {
    auto* menu = eng::create<eng::ButtonMenu>();
    menu->setPosition(0, 0);
    addChild(menu);
    facebookBtn = generateButton(menu, 0, "facebookbtn", &MenuDoc::onFacebookBtn);
    // No social page for this platform: no button, and the others keep their places.
    if (!DeviceCommunicator::hasSocialUrl()) {
        // Hidden instead of left out, because the fades and unableMenu() use facebookBtn without a
        // null check.
        facebookBtn->setVisible(false);
        facebookBtn->setEnabled(false);
    }
    shareBtn = generateButton(menu, 1, "sharebtn", &MenuDoc::onShareBtn);
    rankBtn = generateButton(menu, 2, "rankbtn", &MenuDoc::onRankBtn);
    upjuckBtn = generateButton(menu, 3, "upjuckbtn", &MenuDoc::onUpjuckBtn);
}

eng::ImageButton* MenuDoc::generateButton(eng::ButtonMenu* menu, int i, const std::string& name,
                                          void (MenuDoc::*onPress)()) {
    std::string image = "texture/menu/" + name;
    auto* btn =
        eng::create<eng::ImageButton>(image + ".png", image + "_s.png", [this, onPress](eng::ImageButton*) {
            SceneDecor::playButtonSound();
            (this->*onPress)();
        });
    btn->setAnchor({0.5f, 0.5f});
    btn->setScale(kButtonScale);
    btn->setPosition(buttonX(i), kButtonY);
    menu->addChild(btn);
    return btn;
}

std::vector<eng::Node*> MenuDoc::fadingNodes() const {
    return {docBg, facebookBtn, shareBtn, rankBtn, upjuckBtn};
}

void MenuDoc::spawnAction(float t) {
    for (eng::Node* node : fadingNodes()) {
        // Starts from fully transparent, so that the fade-in begins at nothing whatever the
        // opacity was before.
        node->setOpacity(0);
        node->runAction(eng::act::fadeIn(t));
    }
}

void MenuDoc::sceneChangeAction() {
    for (eng::Node* node : fadingNodes()) node->runAction(eng::act::fadeOut(kFadeSeconds));
}

void MenuDoc::unableMenu() {
    facebookBtn->setEnabled(false);
    shareBtn->setEnabled(false);
    rankBtn->setEnabled(false);
}

int MenuDoc::storedBestWave() {
    return static_cast<int>(UserData::getInstance()->getSystemData(UserData::kBestStage));
}

void MenuDoc::onFacebookBtn() { DeviceCommunicator::goUrlLink(DeviceCommunicator::socialUrl()); }

void MenuDoc::onShareBtn() { DeviceCommunicator::initShare(storedBestWave()); }

void MenuDoc::onRankBtn() {
    // The stored best wave is submitted before the leaderboard is opened, on every press.
    GSCommunicator::submitScore(storedBestWave(), 0);
    GSCommunicator::openLeaderboard();
}

void MenuDoc::onUpjuckBtn() { GSCommunicator::openAchievement(); }
