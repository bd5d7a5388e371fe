/*
 * Turns results and refusals into JSON responses, and checks request text without throwing. A
 * refusal goes through the same send as any other answer. Where a name is shown, an empty one is
 * replaced by the generated name, and `named` tells the page which of the two it got.
 */
#include "ApiReply.h"

#include <httplib.h>

#include <cstdio>

#include "NameRules.h"

namespace ApiReply {

void send(httplib::Response& res, int status, const nlohmann::json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

void refuse(httplib::Response& res, int status, const std::string& code, const std::string& message) {
    send(res, status, nlohmann::json{{"error", code}, {"message", message}});
}

bool isHex(const std::string& s, size_t bytes) {
    if (s.size() != bytes * 2) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// The 18 digit limit keeps `out` below 10^18, so the sum cannot overflow int64_t; leading zeros
// count towards it. `out` means something only on true: "12x" returns false but leaves 12 there.
bool number(const std::string& text, int64_t max, int64_t& out) {
    if (text.empty() || text.size() > 18) return false;
    out = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    return out <= max;
}

// Zero-padded to 16 digits, so 255 gives 00000000000000ff, a form isHex accepts for 8 bytes.
std::string seedHex(uint64_t seed) {
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(seed));
    return text;
}

nlohmann::json entries(const std::vector<BoardEntry>& list) {
    nlohmann::json out = nlohmann::json::array();
    for (const BoardEntry& e : list)
        out.push_back({{"rank", e.rank},
                       {"run", e.run},
                       {"player", e.player},
                       {"name", e.name.empty() ? NameRules::generated(e.player) : e.name},
                       {"named", !e.name.empty()},
                       {"wave", e.wave}});
    return out;
}

nlohmann::json shownName(const std::string& player, const std::string& name) {
    return nlohmann::json{{"player", player},
                          {"name", name.empty() ? NameRules::generated(player) : name},
                          {"named", !name.empty()}};
}

}  // namespace ApiReply
