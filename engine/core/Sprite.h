// A node that draws one image (or a sub-rectangle of it), tinted by the node's colour. Its content size
// is the image's pixel size divided by its density: one design unit is one image pixel, or for an image
// made to be drawn enlarged, density pixels a side.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Node.h"
#include "engine/render/AssetIds.h"

namespace eng {

class Sprite : public Node {
public:
    // `image` is a path relative to the asset folder, e.g. "texture/dice/body.png". A missing image is
    // logged and the sprite draws nothing, with a zero size.
    explicit Sprite(std::string_view image);
    std::string className() const override { return "Sprite"; }

    // Swaps the image; the content size follows the new image.
    void setImage(std::string_view image);
    void setImage(AssetId image);
    const std::string& image() const { return AssetIds::path(image_); }
    AssetId imageId() const { return image_; }

    void draw(DrawList& list, const Affine& world, int opacity) const override;

private:
    AssetId image_ = kNoAsset;
    // The image's pixel size, read once per image rather than looked up every frame.
    Size imageSize_;
};

}  // namespace eng
