#include "fpu.hpp"

#include <cstdint>

#include "processor.hpp"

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
  // After a trap the register stack may still hold values: it starts empty again.
  asm volatile("fninit\n\tfldcw %0" : : "m"(x87));
  asm volatile("ldmxcsr %0" : : "m"(sse));
}

}  // namespace console_support::fpu

namespace console_support::processor {

// The unmasked exceptions trap at the instruction; their flags never stay set.
std::uint16_t take_arithmetic_error() {
  return 0;
}

}  // namespace console_support::processor
