// The flattened frame: what the scene graph draws, in draw order. Renderers consume it; headless keeps
// it for tests and can rasterise it in software.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Types.h"

namespace eng {

struct DrawItem {
    enum class Kind { Image, Text };
    Kind kind = Kind::Image;
    // Asset path (Image), or font path (Text). An Image item with no path is a solid rectangle of
    // `color` (the director's fade to black).
    std::string image;
    std::string text;    // UTF-8 (Text)
    float fontSize = 0;  // em size in design units (Text)
    int align = 1;       // lines within the text box: 0 left, 1 centre, 2 right (Text)
    Rect source;         // sub-rectangle of the image in pixels, origin top-left (Image)
    Size size;           // quad size in local units (the content size)
    Affine world;        // local -> design space; the quad spans (0,0)..(size)
    Color3 color = kWhite;
    int opacity = 255;
    float globalOrder = 0;
    const void* node = nullptr;  // the node that drew it, for tests and touch priority
};

class DrawList {
public:
    void clear() { items_.clear(); }
    void add(DrawItem item) { items_.push_back(std::move(item)); }
    const std::vector<DrawItem>& items() const { return items_; }
    std::vector<DrawItem>& items() { return items_; }

private:
    std::vector<DrawItem> items_;
};

// Flattens the tree under `root` into `out`: global order first, then scene-graph order (children
// sorted by local order, negative ones before their parent), skipping invisible branches.
void buildDrawList(const class Node* root, DrawList& out);

}  // namespace eng
