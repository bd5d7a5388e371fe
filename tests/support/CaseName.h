// Readable names for the cases of a parameterised test: the case's own `name` when it has one, else
// what its PrintTo writes, with everything but letters and digits turned into underscores. Pass it as
// the last argument of INSTANTIATE_TEST_SUITE_P; each case also gets a PrintTo, so a failure shows
// its values as text instead of the bytes of the struct.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

struct CaseName {
    template <class T>
    std::string operator()(const testing::TestParamInfo<T>& info) const {
        if constexpr (requires { std::string(info.param.name); }) {
            return clean(std::string(info.param.name));
        } else {
            return clean(testing::PrintToString(info.param));
        }
    }

    static std::string clean(const std::string& text) {
        std::string name;
        for (size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            const bool word = std::isalnum(static_cast<unsigned char>(c)) != 0;
            // A sign, not a separator: "-0.1" and "-inf" differ from "0.1" and "inf"; not so the dashes
            // of "--dt" or "how-to".
            const bool minus = c == '-' && i + 1 < text.size() &&
                               std::isalnum(static_cast<unsigned char>(text[i + 1])) != 0 &&
                               (i == 0 || (text[i - 1] != '-' &&
                                           std::isalnum(static_cast<unsigned char>(text[i - 1])) == 0));
            if (minus) {
                name += "minus";
            } else if (word) {
                name += c;
            } else if (!name.empty() && name.back() != '_') {
                name += '_';
            }
        }
        while (!name.empty() && name.back() == '_') name.pop_back();
        return name.empty() ? "none" : name;
    }
};
