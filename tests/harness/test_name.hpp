#pragma once

// Names a child run after the test that starts it, so that a run killed at its deadline says
// which test and which case hung.

#include <string>

namespace harness {

// "Suite.Test/Parameter: what", or `what` alone outside a test.
std::string test_name(const std::string& what);

}  // namespace harness
