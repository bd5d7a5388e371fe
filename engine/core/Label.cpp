/*
 * Keeps a text node's content size equal to its measured text: construction and each real change
 * of text or font size measure again, and drawing copies the stored values into one draw item.
 */
#include "engine/core/Label.h"

#include "engine/render/DrawList.h"
#include "engine/render/Images.h"

namespace eng {

Label::Label(std::string_view text, std::string_view font, float size)
    : text_(text), font_(AssetIds::intern(font)), size_(size) {
    setAnchor({0.5f, 0.5f});
    measure();
}

void Label::setText(std::string_view text) {
    if (text == text_) return;
    text_ = text;
    // Asked for here because a new text of the same measured size makes setContentSize() return
    // early, requesting no redraw.
    Redraw::request();
    measure();
}

void Label::setFontSize(float size) {
    if (size == size_) return;
    size_ = size;
    Redraw::request();
    measure();
}

void Label::measure() { setContentSize(Fonts::measure(font_, size_, text_)); }

void Label::draw(DrawList& list, const Affine& world, int opacity) const {
    if (text_.empty()) return;
    DrawItem item;
    item.kind = DrawItem::Kind::Text;
    item.image = font_;
    item.fontSize = size_;
    item.align = align_ == TextAlign::Left ? 0 : align_ == TextAlign::Center ? 1 : 2;
    item.size = contentSize();
    item.world = world;
    item.color = tint();
    item.opacity = opacity;
    list.add(item, text_);
}

}  // namespace eng
