#include "fpu.hpp"

#include <cstdint>
#include <limits>

static_assert(std::numeric_limits<long double>::digits == 64,
              "text and real conversions need long double with a 64-bit significand (x86 x87)");

namespace console_support::fpu {

namespace {
// x87: precision control 11 (64 bits), rounding 00, masks PM UM DM set, OM ZM IM clear.
constexpr std::uint16_t x87_control = 0x0372;
// SSE: rounding 00, masks PM UM DM set, OM ZM IM clear, flags clear, no flush-to-zero.
constexpr std::uint32_t sse_control = 0x1900;
}  // namespace

void set_startup_mode() {
  std::uint16_t x87 = x87_control;
  std::uint32_t sse = sse_control;
  asm volatile("fnclex\n\tfldcw %0" : : "m"(x87));
  asm volatile("ldmxcsr %0" : : "m"(sse));
}

void raise_pending() {
  asm volatile("fwait");
}

}  // namespace console_support::fpu
