#include "CorsPolicy.h"

#include <httplib.h>

namespace {

constexpr const char* kMethods = "GET, POST, DELETE";
// What the game's page sends: the identity's two headers and the log's type.
constexpr const char* kHeaders = "Authorization, X-Talvex-Player, Content-Type";
constexpr const char* kMaxAgeSeconds = "600";

}  // namespace

void CorsPolicy::allow(const httplib::Request& req, httplib::Response& res) const {
    // Whatever the origin, the answer depends on it: a shared cache must not hand one page's to another.
    res.set_header("Vary", "Origin");
    const std::string origin = req.get_header_value("Origin");
    if (allowed(origin)) res.set_header("Access-Control-Allow-Origin", origin);
}

void CorsPolicy::preflight(const httplib::Request& req, httplib::Response& res) const {
    allow(req, res);
    if (!allowed(req.get_header_value("Origin"))) {
        res.status = 403;
        res.set_content(
            R"({"error":"origin_refused","message":"this page's origin may not call the service"})",
            "application/json");
        return;
    }
    res.status = 204;
    res.set_header("Access-Control-Allow-Methods", kMethods);
    res.set_header("Access-Control-Allow-Headers", kHeaders);
    res.set_header("Access-Control-Max-Age", kMaxAgeSeconds);
}
