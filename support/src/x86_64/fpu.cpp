#include "fpu.hpp"
#include "processor.hpp"

#include <limits>

static_assert(std::numeric_limits<long double>::digits == 64,
              "text and real conversions need long double with a 64-bit significand (x86 x87)");

namespace console_support::fpu {

namespace {
// x87: precision control 11 (64 bits), rounding 00, masks PM UM DM set, OM ZM IM clear.
constexpr std::uint16_t x87_control = 0x0372;
// SSE: rounding 00, masks PM UM DM set, OM ZM IM clear, flags clear, no flush-to-zero.
constexpr std::uint32_t sse_control = 0x1900;
// The overflow bit, as a mask in the x87 control word and as a flag in its status word.
constexpr std::uint16_t x87_overflow = 0x0008;
}  // namespace

void set_startup_mode() {
  std::uint16_t x87 = x87_control;
  std::uint32_t sse = sse_control;
  // After a trap the register stack may still hold values: it starts empty again.
  asm volatile("fninit\n\tfldcw %0" : : "m"(x87));
  asm volatile("ldmxcsr %0" : : "m"(sse));
}

OverflowMasked::OverflowMasked() noexcept {
  asm volatile("fnstcw %0" : "=m"(saved_control_));
  std::uint16_t masked = saved_control_ | x87_overflow;
  asm volatile("fnclex\n\tfldcw %0" : : "m"(masked) : "memory");
}

OverflowMasked::~OverflowMasked() {
  asm volatile("fnclex\n\tfldcw %0" : : "m"(saved_control_) : "memory");
}

long double OverflowMasked::result(long double value) const noexcept {
  std::uint16_t status = 0;
  asm volatile("fnstsw %0" : "=m"(status) : : "memory");
  return (status & x87_overflow) != 0 ? std::numeric_limits<long double>::max() : value;
}

}  // namespace console_support::fpu

namespace console_support::processor {

// The unmasked exceptions trap at the instruction; their flags never stay set.
std::uint16_t take_arithmetic_error() {
  return 0;
}

}  // namespace console_support::processor
