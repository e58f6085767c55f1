// Parameterised cases with readable names: a case prints as its name in the test log and names its test.
//
// A case struct with a `name` member, or one for which the test file defines
// `std::string CaseName(const Case&)`, is a named case. The file says
// `using test_support::PrintTo;` in the namespace of its case structs (so that
// GoogleTest finds it there) and gives INSTANTIATE_TEST_SUITE_P the
// generator `test_support::CaseNames()`.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

namespace test_support {

template <typename Case>
concept HasNameMember = requires(const Case& c) {
  std::string_view(c.name);
};

template <typename Case>
concept HasCaseName = requires(const Case& c) {
  { CaseName(c) } -> std::convertible_to<std::string>;
};

template <typename Case>
concept NamedCase = HasNameMember<Case> || HasCaseName<Case>;

template <NamedCase Case>
std::string NameOf(const Case& c) {
  if constexpr (HasNameMember<Case>) {
    return std::string(c.name);
  } else {
    return CaseName(c);
  }
}

template <NamedCase Case>
void PrintTo(const Case& c, std::ostream* os) {
  *os << NameOf(c);
}

// The test-name generator: the case's name.
struct CaseNames {
  template <NamedCase Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return NameOf(info.param);
  }
};

}  // namespace test_support
