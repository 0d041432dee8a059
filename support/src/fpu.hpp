#pragma once

#include <cstdint>

namespace console_support::fpu {

// Extended precision (64-bit significand), rounding to nearest, invalid operation, division by
// zero and overflow trapping, denormal, underflow and precision masked; flags cleared. Sets the
// x87 control word and the SSE control register alike.
void set_startup_mode();

// x87 arithmetic with the overflow exception masked while it lives, for a conversion whose
// overflow belongs to the statement that stores its result. Restores the control word and
// clears the flags it raised.
class OverflowMasked {
 public:
  OverflowMasked() noexcept;
  ~OverflowMasked();
  OverflowMasked(const OverflowMasked&) = delete;
  OverflowMasked& operator=(const OverflowMasked&) = delete;

  // `value`, known to the compiler only from the mask on, so that work on it waits for the mask.
  unsigned operand(unsigned value) const noexcept {
    asm volatile("" : "+r"(value) : : "memory");
    return value;
  }
  // `value`, or the largest extended value when an overflow has happened since it was made. The
  // value passes through this call, so that it is computed while the mask holds.
  long double result(long double value) const noexcept;

 private:
  std::uint16_t saved_control_;
};

}  // namespace console_support::fpu
