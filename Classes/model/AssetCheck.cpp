/*
 * Tests each catalogued file for readability and condenses the failures into one message, leaving
 * `why` untouched on success.
 */
#include "model/AssetCheck.h"

#include <vector>

#include "engine/base/Files.h"
#include "model/AssetCatalogue.h"

bool AssetCheck::checkAssets(std::string& why) {
    const std::vector<std::string>& names = AssetCatalogue::names();
    size_t missing = 0;
    std::string first;
    for (const std::string& rel : names) {
        if (eng::Files::assetReadable(rel)) continue;
        // Counts on after the first failure, so three missing files read as the first name "and 2
        // more".
        if (missing++ == 0) first = rel;
    }
    if (missing == 0) return true;
    std::string dir = eng::Files::assetDir();
    // Drops a trailing slash for the message but keeps a bare "/" whole.
    if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    why = "the asset folder " + dir + " lacks " + first +
          (missing > 1 ? " and " + std::to_string(missing - 1) + " more" : std::string()) + " (" +
          std::to_string(missing) + " of the " + std::to_string(names.size()) +
          " files the game names are missing or unreadable)";
    return false;
}
