// A node that draws one line (or several, split at '\n') of TrueType text. The font size is the em size
// in design units; the content size is the measured text, so anchors place it exactly. The node's
// tint is the text colour.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Node.h"
#include "engine/render/AssetIds.h"

namespace eng {

enum class TextAlign { Left, Center, Right };

class Label : public Node {
public:
    Label(std::string_view text, std::string_view font, float size);
    std::string className() const override { return "Label"; }

    void setText(std::string_view text);
    const std::string& text() const { return text_; }
    void setFontSize(float size);
    float fontSize() const { return size_; }
    const std::string& font() const { return AssetIds::path(font_); }
    // Alignment of lines within a multi-line label.
    void setAlign(TextAlign a) {
        if (a == align_) return;
        align_ = a;
        Redraw::request();
    }
    TextAlign align() const { return align_; }

    void draw(DrawList& list, const Affine& world, int opacity) const override;

private:
    void measure();

    std::string text_;
    AssetId font_;
    float size_;
    TextAlign align_ = TextAlign::Center;
};

}  // namespace eng
