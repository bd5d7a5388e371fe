#include "engine/core/ImageButton.h"

#include "engine/core/Sprite.h"
#include "engine/render/Images.h"

namespace eng {

ImageButton::ImageButton(const std::string& normal, const std::string& pressed, Callback onClick,
                         const std::string& disabled)
    : normal_(normal), pressed_(pressed), disabled_(disabled), onClick_(std::move(onClick)) {
    setAnchor({0.5f, 0.5f});
    // The button's opacity is its image's: a fading button fades as a whole.
    setCascadeOpacity(true);
    image_ = create<Sprite>(normal_);
    image_->setAnchor({0, 0});
    addChild(image_);
    refreshImage();
}

void ImageButton::setImages(const std::string& normal, const std::string& pressed) {
    normal_ = normal;
    pressed_ = pressed;
    refreshImage();
}

void ImageButton::setDisabledImage(const std::string& disabled) {
    disabled_ = disabled;
    refreshImage();
}

const std::string& ImageButton::currentImage() const { return image_->image(); }

void ImageButton::setEnabled(bool e) {
    enabled_ = e;
    if (!e) pressed_state_ = false;
    refreshImage();
}

void ImageButton::setImageGlobalOrder(float z) { image_->setGlobalOrder(z); }

bool ImageButton::hit(Vec2 world) const {
    const Vec2 p = toLocal(world);
    const Size s = contentSize();
    return p.x >= 0 && p.y >= 0 && p.x <= s.width && p.y <= s.height;
}

void ImageButton::press() {
    pressed_state_ = true;
    refreshImage();
}

void ImageButton::unpress() {
    pressed_state_ = false;
    refreshImage();
}

void ImageButton::activate() {
    if (!enabled_ || !onClick_) return;
    // A copy: the callback may replace this button's callback or free the button's scene.
    Callback cb = onClick_;
    cb(this);
}

void ImageButton::refreshImage() {
    const std::string* want = &normal_;
    if (!enabled_ && !disabled_.empty())
        want = &disabled_;
    else if (enabled_ && pressed_state_ && !pressed_.empty())
        want = &pressed_;
    if (image_->image() != *want) image_->setImage(*want);
    // The hit area is the normal image, whatever is shown.
    setContentSize(image_->image() == normal_ ? image_->contentSize() : Images::designSize(normal_));
}

}  // namespace eng
