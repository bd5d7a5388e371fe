#include "engine/core/StageView.h"

#include "engine/render/DrawList.h"

namespace eng {

void StageView::draw(DrawList& list, const Affine& world, int opacity) const {
    if (stage_ == nullptr) return;
    const DrawList& shown = stage_->drawList();
    for (const DrawItem& from : shown.items()) {
        DrawItem item = from;
        item.world = world * from.world;
        item.opacity = from.opacity * opacity / 255;
        // This node drew it, as far as this stage's tests and touches know.
        item.node = nullptr;
        if (item.kind == DrawItem::Kind::Text)
            list.add(item, shown.text(from));
        else
            list.add(item);
    }
}

}  // namespace eng
