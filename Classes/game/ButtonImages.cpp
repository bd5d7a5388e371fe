/*
 * Hands a button its two images, in plain or exchanged order.
 */
#include "game/ButtonImages.h"

void ButtonImages::showOn(eng::ImageButton* btn, bool swapped) const {
    if (swapped)
        btn->setImages(pressed, normal);
    else
        btn->setImages(normal, pressed);
}
