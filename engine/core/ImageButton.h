// A button drawn from a normal and a pressed image (and an optional disabled one). It lives inside a
// ButtonMenu, which routes touches to it. It is pressed while a touch that began on it is down inside
// it, and calls its callback when that touch is released inside. A disabled or hidden button ignores
// touches; an invisible one (opacity 0) still works.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Node.h"

namespace eng {

class Sprite;

class ImageButton : public Node {
public:
    using Callback = std::function<void(ImageButton*)>;

    ImageButton(const std::string& normal, const std::string& pressed, Callback onClick = nullptr,
                const std::string& disabled = "");
    std::string className() const override { return "ImageButton"; }

    void setImages(const std::string& normal, const std::string& pressed);
    void setDisabledImage(const std::string& disabled);
    const std::string& normalImage() const { return normal_; }
    const std::string& pressedImage() const { return pressed_; }
    // The image currently drawn.
    const std::string& currentImage() const;
    void setCallback(Callback cb) { onClick_ = std::move(cb); }

    void setEnabled(bool e);
    bool isEnabled() const { return enabled_; }
    bool isPressed() const { return pressed_state_; }
    // Global draw order of the button's images.
    void setImageGlobalOrder(float z);

    // Called by the containing ButtonMenu.
    bool hit(Vec2 world) const;
    void press();
    void unpress();
    void activate();

private:
    void refreshImage();

    std::string normal_, pressed_, disabled_;
    Callback onClick_;
    Sprite* image_ = nullptr;  // child, owned by the tree
    bool enabled_ = true;
    bool pressed_state_ = false;
};

// A container that takes touches for the image buttons among its children (top-most first). A touch
// that begins on none of them is declined, so it goes on to listeners below.
class ButtonMenu : public Node {
public:
    ButtonMenu();
    std::string className() const override { return "ButtonMenu"; }
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }

private:
    // The enabled, visible button under a point, the one drawn on top first; null when none.
    ImageButton* buttonAt(Vec2 world) const;

    std::shared_ptr<TouchListener> listener_;
    // The button the claimed touch began on; counted, so removing it mid-touch is harmless.
    RefPtr<ImageButton> active_;
    bool enabled_ = true;
};

}  // namespace eng
