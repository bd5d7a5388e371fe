// Which web pages may call the service from a browser: the origins the operator lists, each answered
// by name (never `*`), with `Vary: Origin` so that a cache keeps them apart. The service takes no
// cookies, so credentials are never allowed; the secret travels in a header the page sets itself.
// CORS only tells a browser which pages may read the answers; it is no access control, and a
// request from another origin is served as one without an Origin would be.
#pragma once

#include <set>
#include <string>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

class CorsPolicy {
public:
    explicit CorsPolicy(std::set<std::string> origins) : origins_(std::move(origins)) {}

    // Lets an allowed origin's page read this answer.
    void allow(const httplib::Request& req, httplib::Response& res) const;
    // The answer to a browser's preflight (OPTIONS) of a call.
    void preflight(const httplib::Request& req, httplib::Response& res) const;

private:
    bool allowed(const std::string& origin) const { return origins_.count(origin) != 0; }

    std::set<std::string> origins_;
};
