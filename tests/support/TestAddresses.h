// Rating and social pages for tests of a platform that has both (the reserved .test domain, which
// never resolves), whatever the build of the tests sets.
#pragma once

inline constexpr const char* kTestRateUrl = "https://hollin.test/talvex/rate";
inline constexpr const char* kTestSocialUrl = "https://hollin.test/talvex/news";
