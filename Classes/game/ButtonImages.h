// A button's two images: the one it shows at rest and the one it shows while held. Switches and the
// held fast button show their other state by swapping the two, so a pressed look means "on".
#pragma once

#include "engine/Engine.h"

struct ButtonImages {
    const char* normal;
    const char* pressed;

    // Gives `btn` these images, swapped when `swapped` is set.
    void showOn(eng::ImageButton* btn, bool swapped = false) const;
};
