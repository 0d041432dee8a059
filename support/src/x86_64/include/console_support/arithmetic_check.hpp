#pragma once

namespace console_support::arithmetic {

// x86-64 traps invalid operations, divisions by zero and overflows at the instruction, so a
// statement has no flags to look at.
[[gnu::always_inline]] inline bool error_pending() {
  return false;
}

}  // namespace console_support::arithmetic
