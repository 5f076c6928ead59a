// A table's case goes by its name: in a failing case's output and in the
// test's own name, which ctest shows. A file of tables says
// `using test::operator<<;` inside its own namespace, where GoogleTest
// looks for how to print the case.
#pragma once

#include <gtest/gtest.h>

#include <concepts>
#include <ostream>
#include <string>
#include <string_view>

namespace cornerbot::test {

template <typename Case>
concept NamedCase = requires(const Case& c) {
    { c.name } -> std::convertible_to<std::string_view>;
};

template <NamedCase Case>
std::ostream& operator<<(std::ostream& os, const Case& c) {
    return os << std::string_view{c.name};
}

struct CaseNameOf {
    template <NamedCase Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return std::string{info.param.name};
    }
};
inline constexpr CaseNameOf CaseName;

}  // namespace cornerbot::test
