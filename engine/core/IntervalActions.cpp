// The timed actions that change one property of their node: position (move, jump), scale, opacity,
// the image of a sprite, and the plain wait.
#include <cmath>

#include "engine/core/Action.h"
#include "engine/core/Node.h"
#include "engine/core/Sprite.h"

namespace eng {

namespace {

// Moves relative to where the node is, so a move running beside another one (or a position set by
// the game meanwhile) adds up instead of being overwritten. Without interference the end is exact.
class RelativeMove : public TimedAction {
public:
    RelativeMove(float d, Vec2 delta, float height, int jumps)
        : TimedAction(d), delta_(delta), height_(height), jumps_(jumps) {}

    void apply(float t) override {
        const Vec2 now = target_->position();
        origin_ += now - last_;
        Vec2 offset = delta_ * t;
        if (jumps_ > 0) {
            const float hop = std::fmod(t * static_cast<float>(jumps_), 1.0f);
            offset.y += height_ * 4 * hop * (1 - hop);
        }
        last_ = origin_ + offset;
        target_->setPosition(last_);
    }

protected:
    void begin() override { origin_ = last_ = target_->position(); }

private:
    Vec2 delta_;
    float height_;
    int jumps_;
    Vec2 origin_, last_;
};

class MoveTo : public TimedAction {
public:
    MoveTo(float d, Vec2 to) : TimedAction(d), to_(to) {}
    void apply(float t) override { target_->setPosition(from_ + (to_ - from_) * t); }

protected:
    void begin() override { from_ = target_->position(); }

private:
    Vec2 to_, from_;
};

class ScaleTo : public TimedAction {
public:
    ScaleTo(float d, float sx, float sy) : TimedAction(d), toX_(sx), toY_(sy) {}
    void apply(float t) override {
        target_->setScale(fromX_ + (toX_ - fromX_) * t, fromY_ + (toY_ - fromY_) * t);
    }

protected:
    void begin() override {
        fromX_ = target_->scaleX();
        fromY_ = target_->scaleY();
    }

private:
    float toX_, toY_, fromX_ = 1, fromY_ = 1;
};

class FadeTo : public TimedAction {
public:
    FadeTo(float d, int to) : TimedAction(d), to_(to) {}
    void apply(float t) override {
        target_->setOpacity(static_cast<int>(std::lround(from_ + (to_ - from_) * t)));
    }

protected:
    void begin() override { from_ = static_cast<float>(target_->opacity()); }

private:
    float to_;
    float from_ = 255;
};

class Wait : public TimedAction {
public:
    explicit Wait(float d) : TimedAction(d) {}
    void apply(float) override {}
};

// Shows image i during [i, i + 1) frame times; the last image stays at the end.
class Animate : public TimedAction {
public:
    Animate(const std::vector<std::string>& images, float frameTime)
        : TimedAction(frameTime * static_cast<float>(images.size())) {
        images_.reserve(images.size());
        for (const std::string& image : images) images_.push_back(AssetIds::intern(image));
    }

    void apply(float t) override {
        auto* sprite = dynamic_cast<Sprite*>(target_);
        if (sprite == nullptr || images_.empty()) return;
        const int n = static_cast<int>(images_.size());
        int i = static_cast<int>(std::floor(t * static_cast<float>(n)));
        i = i < 0 ? 0 : (i >= n ? n - 1 : i);
        if (sprite->imageId() != images_[i]) sprite->setImage(images_[i]);
    }

private:
    // Ids, so that a hit's animation copies no path.
    std::vector<AssetId, PoolAllocator<AssetId>> images_;
};

}  // namespace

namespace act {

ActionPtr moveBy(float d, Vec2 delta) { return std::make_unique<RelativeMove>(d, delta, 0.0f, 0); }
ActionPtr moveTo(float d, Vec2 to) { return std::make_unique<MoveTo>(d, to); }
ActionPtr jumpBy(float d, Vec2 delta, float height, int jumps) {
    return std::make_unique<RelativeMove>(d, delta, height, jumps < 0 ? 0 : jumps);
}
ActionPtr scaleTo(float d, float s) { return std::make_unique<ScaleTo>(d, s, s); }
ActionPtr scaleTo(float d, float sx, float sy) { return std::make_unique<ScaleTo>(d, sx, sy); }
ActionPtr fadeIn(float d) { return std::make_unique<FadeTo>(d, 255); }
ActionPtr fadeOut(float d) { return std::make_unique<FadeTo>(d, 0); }
ActionPtr fadeTo(float d, int opacity) {
    return std::make_unique<FadeTo>(d, opacity < 0 ? 0 : opacity > 255 ? 255 : opacity);
}
ActionPtr delay(float d) { return std::make_unique<Wait>(d); }
ActionPtr animate(const std::vector<std::string>& images, float frameTime) {
    return std::make_unique<Animate>(images, frameTime);
}

}  // namespace act
}  // namespace eng
