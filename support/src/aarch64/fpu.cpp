#include "fpu.hpp"

#include <cstdint>

#include "console_support/arithmetic_check.hpp"
#include "processor.hpp"

namespace console_support {

namespace {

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
  using namespace arithmetic;
  const std::uint64_t status = status_register();
  if ((status & trapped_flags) == 0) return 0;
  clear_status_register();
  // Each would have trapped on its own; of several since the last check, one is told.
  if ((status & division_by_zero) != 0) return 200;
  if ((status & overflow) != 0) return 205;
  return 207;
}

}  // namespace processor

}  // namespace console_support
