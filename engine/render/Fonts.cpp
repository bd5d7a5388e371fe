#include <algorithm>

#include "engine/render/FontFace.h"
#include "engine/render/Images.h"

namespace eng {

// Walks the text once, line by line, so a label that changes its text every frame (a counter)
// measures it without building the lines.
Size Fonts::measure(AssetId font, float size, std::string_view text) {
    const FontFace* face = FontFace::load(font);
    if (!face || size <= 0) return {};
    const float scale = face->scaleFor(size);
    int widest = 0, width = 0, previous = -1, lines = 1;
    for (size_t i = 0; i < text.size();) {
        const int cp = FontFace::nextCodepoint(text, i);
        if (cp == '\n') {
            if (previous >= 0) width += face->advance(previous, 0);
            widest = std::max(widest, width);
            width = 0;
            previous = -1;
            ++lines;
            continue;
        }
        if (previous >= 0) width += face->advance(previous, cp);
        previous = cp;
    }
    if (previous >= 0) width += face->advance(previous, 0);
    widest = std::max(widest, width);
    const float lineHeight = static_cast<float>(face->ascent() - face->descent()) * scale;
    return {static_cast<float>(widest) * scale, lineHeight * static_cast<float>(lines)};
}

}  // namespace eng
