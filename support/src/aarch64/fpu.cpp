#include "fpu.hpp"

#include <cstdint>

#include "processor.hpp"

namespace console_support {

namespace {

// FPSR's cumulative flags of the exceptions that are run-time errors.
constexpr std::uint64_t invalid_operation = 1 << 0;  // IOC
constexpr std::uint64_t division_by_zero = 1 << 1;   // DZC
constexpr std::uint64_t overflow = 1 << 2;           // OFC

std::uint64_t status_register() {
  std::uint64_t status;
  asm volatile("mrs %0, fpsr" : "=r"(status) : : "memory");
  return status;
}

void clear_status_register() {
  asm volatile("msr fpsr, %0" : : "r"(std::uint64_t{0}) : "memory");
}

}  // namespace

namespace fpu {

// FPCR 0: rounding to nearest, no flush-to-zero, no default NaN, and no trap enabled: few
// processors have the traps, so every one would behave otherwise. The statements' checks read
// the flags instead (arithmetic_check.hpp). The flags start cleared.
void set_startup_mode() {
  asm volatile("msr fpcr, %0" : : "r"(std::uint64_t{0}) : "memory");
  clear_status_register();
}

}  // namespace fpu

namespace processor {

std::uint16_t take_arithmetic_error() {
  const std::uint64_t status = status_register();
  if ((status & (invalid_operation | division_by_zero | overflow)) == 0) return 0;
  clear_status_register();
  // Each would have trapped on its own; of several since the last check, one is told.
  if ((status & division_by_zero) != 0) return 200;
  if ((status & overflow) != 0) return 205;
  return 207;
}

}  // namespace processor

}  // namespace console_support
