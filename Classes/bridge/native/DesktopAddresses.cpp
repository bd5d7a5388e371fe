// The rating and social addresses of the desktop build: web pages, as the desktop build sets them
// (TALVEX_*_RATE_URL and TALVEX_*_SOCIAL_URL in bridge/BridgeSettings.cmake). Empty when unset.

#include "bridge/DeviceCommunicator.h"

#ifndef TALVEX_RATE_URL
#define TALVEX_RATE_URL ""
#endif
#ifndef TALVEX_SOCIAL_URL
#define TALVEX_SOCIAL_URL ""
#endif

const char* DeviceCommunicator::builtStoreUrl() { return TALVEX_RATE_URL; }

const char* DeviceCommunicator::builtSocialUrl() { return TALVEX_SOCIAL_URL; }
