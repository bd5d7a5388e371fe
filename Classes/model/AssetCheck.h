// The launch's look at the asset folder: every file the game names (AssetCatalogue) must be there and
// readable, or the game would start with holes for images and silence for sounds. The desktop launch
// stops on a failure; the Android launch unpacks the files from the APK once more first.
#pragma once

#include <string>

class AssetCheck {
public:
    // Looks in the engine's asset folder. False when a named file is missing or unreadable, with `why`
    // naming the folder, the first such file and how many there are.
    static bool checkAssets(std::string& why);
};
