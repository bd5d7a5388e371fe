// What the stand-in of the Java side does with a shared screenshot once it is saved. On the desktop
// a copy goes into the player's pictures folder (PicturesFolder) under a dated name that never
// replaces a file, and a toast says where; the headless driver puts it in the data folder instead,
// so tests and bots never write into anyone's pictures. The browser build puts its own form in place
// of ShareOffer.cpp (bridge/web/WebShareOffer.cpp): the system's share sheet with the image where the
// browser can share files, else a download.
#pragma once

#include <cstdint>
#include <string>

class ShareOffer {
public:
    static void offer(int bestWave, const std::string& imagePath);
    // The desktop entry point switches it on when it opens a window.
    static void setToPictures(bool on);

    // "talvex-2027-01-02-120000.png" for the wall-clock time `seconds`, with "-2", "-3", ... for a
    // name already taken in the same second.
    static std::string datedName(int64_t seconds, int taken);
    // The toast once saved.
    static std::string savedText(const std::string& path);
    static constexpr const char* kFailedText = "The screenshot could not be saved";
};
