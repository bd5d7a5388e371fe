// The pieces every answer of the API is made of: JSON bodies and refusals, the checks of ids and
// numbers from the request, and how board entries and names are shown.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ScoreStore.h"

namespace httplib {
struct Response;
}  // namespace httplib

namespace ApiReply {

void send(httplib::Response& res, int status, const nlohmann::json& body);
// A refusal: {"error": code, "message": message} with its status.
void refuse(httplib::Response& res, int status, const std::string& code, const std::string& message);
// Exactly `bytes` bytes in lowercase hex.
bool isHex(const std::string& s, size_t bytes);
// A whole decimal number within 0..max, nothing else.
bool number(const std::string& text, int64_t max, int64_t& out);
std::string seedHex(uint64_t seed);
nlohmann::json entries(const std::vector<BoardEntry>& list);
// What the player's entries show: the chosen name, or the generated one.
nlohmann::json shownName(const std::string& player, const std::string& name);

}  // namespace ApiReply
