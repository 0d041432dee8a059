/*
 * Prefixes a description with the running GoogleTest test's suite and name, or returns it
 * unchanged when none runs.
 */
#include "test_name.hpp"

#include <gtest/gtest.h>

namespace harness {

std::string test_name(const std::string& what) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  if (test == nullptr) return what;
  return std::string(test->test_suite_name()) + "." + test->name() + ": " + what;
}

}  // namespace harness
