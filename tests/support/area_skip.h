// A test that cannot run here because a tool is missing: skipped on a
// developer's machine, failed under CI=true, where every area must run.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace test_support {

inline bool UnderCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string_view(ci) == "true";
}

}  // namespace test_support

// Ends the test, as GTEST_SKIP and GTEST_FAIL do, with what is missing.
#define TAVELON_SKIP_WHERE_MISSING(reason)                             \
  do {                                                                 \
    if (test_support::UnderCi()) {                                     \
      GTEST_FAIL() << (reason) << " (CI runs every area: install it)"; \
    }                                                                  \
    GTEST_SKIP() << (reason);                                          \
  } while (false)
