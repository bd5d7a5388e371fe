#include "engine/core/ImageButton.h"
#include "engine/core/Input.h"

namespace eng {

ButtonMenu::ButtonMenu() {
    setCascadeOpacity(true);
    listener_ = std::make_shared<TouchListener>();
    listener_->swallow = true;
    listener_->began = [this](const Touch& t) {
        if (!enabled_ || !visibleInTree()) return false;
        ImageButton* b = buttonAt(t.location);
        if (b == nullptr) return false;
        active_ = b;
        b->press();
        return true;
    };
    listener_->moved = [this](const Touch& t) {
        if (!active_) return;
        if (active_->hit(t.location) && active_->isEnabled() && active_->parent() == this)
            active_->press();
        else
            active_->unpress();
    };
    listener_->ended = [this](const Touch& t) {
        RefPtr<ImageButton> b = active_;
        active_.reset();
        if (!b) return;
        const bool inside = b->hit(t.location);
        b->unpress();
        // A button taken out of the menu (or the menu out of the scene) meanwhile does not act.
        const bool stillHere = b->parent() == this && b->isRunning();
        if (inside && stillHere && b->isEnabled() && enabled_ && b->visibleInTree()) b->activate();
    };
    listener_->cancelled = [this](const Touch&) {
        RefPtr<ImageButton> b = active_;
        active_.reset();
        if (b) b->unpress();
    };
    addTouchListener(listener_);
}

ImageButton* ButtonMenu::buttonAt(Vec2 world) const {
    // Children are kept in draw order, so the last one is drawn on top.
    const auto& kids = children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* b = dynamic_cast<ImageButton*>(*it);
        if (b && b->isEnabled() && b->visibleInTree() && b->hit(world)) return b;
    }
    return nullptr;
}

}  // namespace eng
