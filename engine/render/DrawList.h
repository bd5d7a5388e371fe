// The flattened frame: what the scene graph draws, in draw order (core's buildDrawList fills it).
// Renderers consume it; headless keeps it for tests and can rasterise it in software.
//
// Built every frame, so it holds no string of its own per item: images and fonts are asset ids, and
// the texts of a frame share one buffer of the list. Clearing keeps the capacity, so once a frame as
// large as the current one has been built, building it again allocates nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Types.h"
#include "engine/render/AssetIds.h"

namespace eng {

struct DrawItem {
    enum class Kind { Image, Text };
    Kind kind = Kind::Image;
    // The image (Image), or the font (Text). An Image item with no image is a solid rectangle of
    // `color` (the director's fade to black).
    AssetId image = kNoAsset;
    float fontSize = 0;  // em size in design units (Text)
    int align = 1;       // lines within the text box: 0 left, 1 centre, 2 right (Text)
    Rect source;         // sub-rectangle of the image in pixels, origin top-left (Image)
    Size size;           // quad size in local units (the content size)
    Affine world;        // local -> design space; the quad spans (0,0)..(size)
    Color3 color = kWhite;
    int opacity = 255;
    float globalOrder = 0;
    const void* node = nullptr;  // the node that drew it, for tests and touch priority
    // The UTF-8 text (Text), as a span of the list's text buffer: read it with DrawList::text().
    uint32_t textAt = 0, textLength = 0;
};

class DrawList {
public:
    void clear() {
        items_.clear();
        texts_.clear();
    }
    void add(const DrawItem& item) { items_.push_back(item); }
    // Adds a Text item, its text copied into the list's buffer.
    void add(const DrawItem& item, std::string_view text);
    const std::vector<DrawItem>& items() const { return items_; }
    std::vector<DrawItem>& items() { return items_; }
    std::string_view text(const DrawItem& item) const {
        return std::string_view(texts_).substr(item.textAt, item.textLength);
    }
    // Stable sort by global order, into buffers the list keeps.
    void sortByGlobalOrder();

private:
    // A frame has a handful of distinct global orders: each item goes straight to its place in one
    // pass. False (nothing moved) when the orders are too many or not comparable.
    bool sortByBuckets();
    void sortByMerging();

    std::vector<DrawItem> items_;
    std::string texts_;
    std::vector<uint32_t> order_, scratch_;
    std::vector<float> keys_;
    std::vector<uint32_t> ranked_, starts_;
    std::vector<DrawItem> sorted_;
};

}  // namespace eng
