// The stand-in's toast: a short text on a dark plate near the bottom of the running scene, drawn above
// everything, that fades away after a few seconds and removes itself.
#pragma once

#include <string>

#include "engine/Engine.h"

class NativeToast : public eng::Node {
public:
    NativeToast(const std::string& text, float seconds);
    std::string className() const override { return "NativeToast"; }

    static constexpr float kGlobalOrder = 40;
    static constexpr float kFadeSeconds = 0.3f;

private:
    void generateToast(const std::string& text);
    void spawnAction(float seconds);

    eng::Label* textLabel = nullptr;
};
