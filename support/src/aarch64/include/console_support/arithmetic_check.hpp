#pragma once

#include <cstdint>

namespace console_support::arithmetic {

// Most aarch64 processors cannot trap floating-point exceptions: they only set the cumulative
// flags in FPSR, which each statement's check reads. IOC, DZC and OFC: invalid operation,
// division by zero, overflow.
inline constexpr std::uint64_t trapped_flags = 0b111;

[[gnu::always_inline]] inline bool error_pending() {
  std::uint64_t status;
  // Volatile, and after the statement's stores: the arithmetic they used has been done.
  asm volatile("mrs %0, fpsr" : "=r"(status) : : "memory");
  return (status & trapped_flags) != 0;
}

}  // namespace console_support::arithmetic
