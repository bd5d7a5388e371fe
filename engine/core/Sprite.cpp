#include "engine/core/Sprite.h"

#include "engine/render/DrawList.h"
#include "engine/render/Images.h"

namespace eng {

Sprite::Sprite(std::string_view image) {
    setAnchor({0.5f, 0.5f});
    setImage(image);
}

void Sprite::setImage(std::string_view image) { setImage(AssetIds::intern(image)); }

void Sprite::setImage(AssetId image) {
    if (image != image_) Redraw::request();
    image_ = image;
    imageSize_ = Images::size(image);
    // A denser image keeps the size of its design and draws its extra pixels inside it.
    setContentSize(Images::designSize(image));
}

void Sprite::draw(DrawList& list, const Affine& world, int opacity) const {
    const Size s = contentSize();
    // Tested before emplace_back, so a sprite with nothing to show leaves no empty item in the
    // list.
    if (image_ == kNoAsset || s.width <= 0 || s.height <= 0) return;
    const Size px = imageSize_;
    if (px.width <= 0 || px.height <= 0) return;
    // Filled in place: a frame draws hundreds of sprites.
    DrawItem& item = list.items().emplace_back();
    item.kind = DrawItem::Kind::Image;
    item.image = image_;
    // The source stays the whole image even if the content size was changed after setImage.
    item.source = {{0, 0}, px};
    item.size = s;
    item.world = world;
    item.color = tint();
    item.opacity = opacity;
}

}  // namespace eng
