// The options screen of the battle. It is built once with the HUD and lies one screen below the battle
// view; the HUD scrolls the scene up to show it. Three switches, each on a bar with an "On"/"Off" text:
// sound, a night dimmer and the speed mode that raises the fast button's factor. Below them: back to
// the main menu, give up (the next battle starts a new run), and the how-to page; under Give Up a
// fourth switch puts the mark of its element on every die. Each switch is stored at once; every press
// acts before its click, so the click obeys the mute setting it has just made.
#pragma once

#include <string>

#include "engine/Engine.h"

class OptionBg;
class HowToPopUp;
struct ButtonImages;

class OptionLayer : public eng::Node {
public:
    // Local depth of the panel in the HUD.
    static constexpr int kHudDepth = 20;
    static constexpr int kNightDimOpacity = 140;

    OptionLayer();
    ~OptionLayer() override;
    std::string className() const override { return "OptionLayer"; }

    virtual bool getIsSpeedeMode() const { return isSpeedeMode; }
    virtual void setIsSpeedeMode(bool on) { isSpeedeMode = on; }

    // --- button actions ---
    void simplemode();
    void mute();
    void nightmode();
    void elementmark();
    void gotoMenuScene();
    void openHowTo();

    eng::ImageButton* getMuteBtn() const { return muteBtn; }
    eng::ImageButton* getNightBtn() const { return nightBtn; }
    eng::ImageButton* getSpeedBtn() const { return speedBtn; }
    eng::ImageButton* getMarkBtn() const { return markBtn; }
    eng::ImageButton* getMainMenuBtn() const { return mainMenuBtn; }
    eng::ImageButton* getGiveUpBtn() const { return giveUpBtn; }
    eng::ImageButton* getHowToBtn() const { return howToBtn; }
    eng::Label* getMuteLabel() const { return muteLabel; }
    eng::Label* getNightLabel() const { return nightLabel; }
    eng::Label* getSpeedLabel() const { return speedLabel; }
    eng::Label* getMarkLabel() const { return markLabel; }
    eng::Sprite* getMarkBar() const { return markBar; }
    eng::Sprite* getNightDimSpr() const { return nightDimSpr.get(); }
    HowToPopUp* getHowToPopUp() const { return howToPopUp.get(); }
    bool getIsLeaving() const { return isLeaving; }

private:
    void generateBg();
    void generateBar();
    void generateBtn();
    eng::ImageButton* generateSwitch(eng::Sprite* bar, const ButtonImages& images,
                                     void (OptionLayer::*press)());
    void renewLabelAndBtn();
    void renewNightModeBg();
    // Every die and the pip-total strip in the running scene follow the element-mark switch.
    void renewElementMarks();

    eng::Size visibleSize;
    OptionBg* optionBg = nullptr;
    // Counted: the popup removes itself after its closing fade.
    eng::RefPtr<HowToPopUp> howToPopUp;
    eng::Sprite* muteBar = nullptr;
    eng::Sprite* nightBar = nullptr;
    eng::Sprite* speedBar = nullptr;
    eng::Sprite* markBar = nullptr;
    // Counted: a dimmer that is switched off removes itself after its fade.
    eng::RefPtr<eng::Sprite> nightDimSpr;
    eng::Label* muteLabel = nullptr;
    eng::Label* nightLabel = nullptr;
    eng::Label* speedLabel = nullptr;
    eng::Label* markLabel = nullptr;
    eng::ImageButton* muteBtn = nullptr;
    eng::ImageButton* nightBtn = nullptr;
    eng::ImageButton* speedBtn = nullptr;
    eng::ImageButton* markBtn = nullptr;
    eng::ImageButton* mainMenuBtn = nullptr;
    eng::ImageButton* giveUpBtn = nullptr;
    eng::ImageButton* howToBtn = nullptr;
    bool isLeaving = false;
    bool isSpeedeMode = false;
    // True while the panel is built: its first dimmer shows at once instead of fading in.
    bool isBuilding = false;
};
