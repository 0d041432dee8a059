#pragma once

#include <cstdint>

namespace console_support::arithmetic {

// Most aarch64 processors cannot trap floating-point exceptions: they only set the cumulative
// flags in FPSR, which each statement's check reads. Those of the exceptions that are run-time
// errors:
inline constexpr std::uint64_t invalid_operation = 1 << 0;  // IOC
inline constexpr std::uint64_t division_by_zero = 1 << 1;   // DZC
inline constexpr std::uint64_t overflow = 1 << 2;           // OFC
inline constexpr std::uint64_t trapped_flags = invalid_operation | division_by_zero | overflow;

[[gnu::always_inline]] inline std::uint64_t status_register() {
  std::uint64_t status;
  // Volatile, and after the statement's stores: the arithmetic they used has been done.
  asm volatile("mrs %0, fpsr" : "=r"(status) : : "memory");
  return status;
}

[[gnu::always_inline]] inline bool error_pending() {
  return (status_register() & trapped_flags) != 0;
}

}  // namespace console_support::arithmetic
