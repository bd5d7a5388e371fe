// Where the online scores service answers: the build's address (TALVEX_SCORES_URL), unless the
// launch names another (the desktop's --scores, the browser's scores.json beside the site). Empty
// means no service: the leaderboard has no global tab, nothing is queued and nothing is sent.
#pragma once

#include <string>

class ScoresAddress {
public:
    // The address in use, without a trailing '/'; empty when there is none.
    static const std::string& get();
    static bool isSet() { return !get().empty(); }
    // Replaces the build's address; false (and no change) when `url` is not one valid() accepts.
    static bool set(const std::string& url);
    // An http or https address of a host (a name, an IPv4 address or a bracketed IPv6 one), an
    // optional port and an optional path of plain characters; empty is valid and means none.
    static bool valid(const std::string& url);
    // The address of one call of the API: get() + path, `path` starting with '/'.
    static std::string of(const std::string& path) { return get() + path; }
};
