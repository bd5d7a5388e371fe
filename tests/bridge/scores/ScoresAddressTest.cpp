// The scores service's address: what the build setting, --scores and scores.json may name, and how
// it joins the API's paths.
#include <gtest/gtest.h>

#include "bridge/scores/ScoresAddress.h"
#include "support/CaseName.h"

namespace {

struct AddressCase {
    const char* name;
    const char* url;
    bool valid;
};

// gtest calls this overload to print the parameter in its messages; without it a failing case
// would be shown as the struct's raw bytes.
void PrintTo(const AddressCase& c, std::ostream* os) { *os << c.name; }

class ScoresAddressValid : public ::testing::TestWithParam<AddressCase> {};

TEST_P(ScoresAddressValid, AcceptsOnlyPlainHttpAddresses) {
    EXPECT_EQ(ScoresAddress::valid(GetParam().url), GetParam().valid) << GetParam().url;
}

// The empty address counts as valid, since set("") is how the service is left unset. Several
// refused rows differ from an accepted form in one part: a port of four digits passes, while six
// digits, or a colon with nothing after it, do not.
INSTANTIATE_TEST_SUITE_P(Cases, ScoresAddressValid,
                         ::testing::Values(AddressCase{"none", "", true},
                                           AddressCase{"https host", "https://scores.talvex.test", true},
                                           AddressCase{"loopback and port", "http://127.0.0.1:8085", true},
                                           AddressCase{"ipv6 loopback", "http://[::1]:8085/", true},
                                           AddressCase{"a path", "https://talvex.test/scores/v", true},
                                           AddressCase{"no scheme", "scores.talvex.test", false},
                                           AddressCase{"another scheme", "ftp://talvex.test", false},
                                           AddressCase{"no host", "http://", false},
                                           AddressCase{"empty port", "http://h:", false},
                                           AddressCase{"long port", "http://h:123456", false},
                                           AddressCase{"a query", "http://h/?a=b", false},
                                           AddressCase{"user and password", "http://u:p@h", false},
                                           AddressCase{"a space", "http://h/a b", false},
                                           AddressCase{"a quote", "http://h/\"", false},
                                           AddressCase{"empty brackets", "http://[]/", false}),
                         CaseName());

TEST(ScoresAddressTest, SetKeepsAValidAddressWithoutItsTrailingSlashAndRefusesAnInvalidOne) {
    ASSERT_TRUE(ScoresAddress::set("http://127.0.0.1:8085/"));
    EXPECT_EQ(ScoresAddress::of("/v1/top"), "http://127.0.0.1:8085/v1/top");
    EXPECT_TRUE(ScoresAddress::isSet());
    EXPECT_FALSE(ScoresAddress::set("javascript:alert(1)"));
    EXPECT_EQ(ScoresAddress::get(), "http://127.0.0.1:8085") << "a refused address changes nothing";
    ASSERT_TRUE(ScoresAddress::set(""));
    EXPECT_FALSE(ScoresAddress::isSet());
}

}  // namespace
