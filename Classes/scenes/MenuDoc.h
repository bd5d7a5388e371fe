// The dock of four buttons at the bottom of the menu and the result scene: the maker's social page,
// share, leaderboard and achievements. The achievements button stays usable while a scene leaves,
// the other three are disabled then (unableMenu).
#pragma once

#include <string>

#include "engine/Engine.h"

class MenuDoc : public eng::Node {
public:
    static constexpr float kDocY = 25;
    static constexpr float kDocScaleY = 0.9f;
    static constexpr float kButtonY = 160;
    static constexpr int kButtonCount = 4;
    // The button images are 190 units wide and are shown 150 wide, with equal gaps between them.
    static constexpr float kButtonWidth = 150;
    static constexpr float kButtonScale = 150.0f / 190.0f;
    static constexpr float kButtonGap = 51.666668f;
    static constexpr float kButtonInset = 91;
    static constexpr float kFadeSeconds = 0.5f;

    MenuDoc();
    std::string className() const override { return "MenuDoc"; }

    // The centre x of button i (0..3).
    static float buttonX(int i);

    void spawnAction(float t);
    void sceneChangeAction();
    void unableMenu();

    void onFacebookBtn();
    void onShareBtn();
    void onRankBtn();
    void onUpjuckBtn();

    eng::Sprite* getDocBg() const { return docBg; }
    eng::ImageButton* getFacebookBtn() const { return facebookBtn; }
    eng::ImageButton* getShareBtn() const { return shareBtn; }
    eng::ImageButton* getRankBtn() const { return rankBtn; }
    eng::ImageButton* getUpjuckBtn() const { return upjuckBtn; }

private:
    void generateDocBg();
    void generateDocBtn();
    eng::ImageButton* generateButton(eng::ButtonMenu* menu, int i, const std::string& name,
                                     void (MenuDoc::*onPress)());
    // The dock background and its four buttons, for the fades.
    std::vector<eng::Node*> fadingNodes() const;
    static int storedBestWave();

    eng::Size visibleSize;
    eng::Sprite* docBg = nullptr;
    eng::ImageButton* facebookBtn = nullptr;
    eng::ImageButton* shareBtn = nullptr;
    eng::ImageButton* rankBtn = nullptr;
    eng::ImageButton* upjuckBtn = nullptr;
};
