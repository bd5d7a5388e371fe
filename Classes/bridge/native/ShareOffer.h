// What the stand-in of the Java side does with a shared screenshot once it is saved. On desktop and
// headless the image stays in the writable directory and the log says where; the browser build puts
// its own form in place of ShareOffer.cpp (bridge/web/WebShareOffer.cpp), which offers the image as a
// download.
#pragma once

#include <string>

class ShareOffer {
public:
    static void offer(int bestWave, const std::string& imagePath);
};
