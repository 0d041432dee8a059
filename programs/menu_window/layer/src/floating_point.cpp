#include "floating_point.hpp"

namespace window_layer {

namespace {

constexpr std::uint16_t x87_all_masked = 0x003F;
constexpr std::uint32_t sse_all_masked = 0x1F80;
constexpr std::uint32_t sse_flags = 0x003F;

// The program's own setting, as it was when the outermost toolkit call began.
FloatingPointState program_state;
int toolkit_depth = 0;

FloatingPointState current() {
  FloatingPointState state;
  asm volatile("fnstcw %0" : "=m"(state.x87_control));
  asm volatile("stmxcsr %0" : "=m"(state.sse_control));
  return state;
}

// Flags raised under one setting must not trap under the next, so they are cleared first.
void load(FloatingPointState state) {
  std::uint32_t sse = state.sse_control & ~sse_flags;
  asm volatile("fnclex\n\tfldcw %0" : : "m"(state.x87_control));
  asm volatile("ldmxcsr %0" : : "m"(sse));
}

FloatingPointState masked(FloatingPointState state) {
  state.x87_control |= x87_all_masked;
  state.sse_control |= sse_all_masked;
  return state;
}

}  // namespace

QuietFloatingPoint::QuietFloatingPoint() : saved_(current()) {
  if (toolkit_depth++ == 0) program_state = saved_;
  load(masked(saved_));
}

QuietFloatingPoint::~QuietFloatingPoint() {
  --toolkit_depth;
  load(saved_);
}

ProgramFloatingPoint::ProgramFloatingPoint() : saved_(current()) {
  load(program_state);
}

ProgramFloatingPoint::~ProgramFloatingPoint() {
  load(saved_);
}

void quiet_floating_point_from_now_on() {
  load(masked(current()));
}

}  // namespace window_layer
