#include <algorithm>

#include "engine/render/FontFace.h"
#include "engine/render/Images.h"

namespace eng {

Size Fonts::measure(const std::string& font, float size, const std::string& text) {
    auto face = FontFace::load(font);
    if (!face || size <= 0) return {};
    const float scale = face->scaleFor(size);
    const auto lines = FontFace::splitLines(text);
    int widest = 0;
    for (const auto& line : lines) widest = std::max(widest, face->lineWidth(line));
    const float lineHeight = static_cast<float>(face->ascent() - face->descent()) * scale;
    return {static_cast<float>(widest) * scale, lineHeight * static_cast<float>(lines.size())};
}

}  // namespace eng
