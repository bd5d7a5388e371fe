#include "bridge/native/ShareOffer.h"

#include "engine/Engine.h"

void ShareOffer::offer(int bestWave, const std::string& imagePath) {
    // Sharing on desktop is pointing at the image where the capture put it.
    eng::log("Share: best wave %d, image %s", bestWave, imagePath.c_str());
}
