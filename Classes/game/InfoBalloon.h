// The picture balloon that names a colour's element. The upgrade panel keeps one and shows it above a
// colour button while the player holds the button; each colour has its own picture
// ("texture/balloon/<colour>.png"). It fades in over a third of its fade time and out over the whole
// of it; a new showInfo during a fade-out starts again from transparent.
#pragma once

#include <string>

#include "engine/Engine.h"

class InfoBalloon : public eng::Node {
public:
    InfoBalloon();
    std::string className() const override { return "InfoBalloon"; }

    // Moves the balloon's bottom centre to pos (in the parent's space) and fades in colour type's
    // picture; t is the fade time.
    void showInfo(eng::Vec2 pos, int type, float t);
    void hideInfo();

    virtual bool getIsOn() const { return isOn; }
    virtual void setIsOn(bool on) { isOn = on; }
    virtual int getType() const { return type; }
    virtual void setType(int t) { type = t; }

    eng::Sprite* getBalloonSpr() const { return balloonSpr; }
    float getFadeTime() const { return fadeTime; }

    // Picture of a colour's balloon.
    static std::string balloonImage(int type);

private:
    void changeInfo();
    void fadeInInfo();
    void fadeOutInfo();

    eng::Sprite* balloonSpr = nullptr;
    float fadeTime = 0.3f;
    bool isOn = false;
    int type = 0;
};
