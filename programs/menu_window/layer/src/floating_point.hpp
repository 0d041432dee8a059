#pragma once

#include <cstdint>

namespace window_layer {

// The program runs with the invalid-operation, division-by-zero and overflow traps on; the
// toolkit expects them off. Every call into the toolkit runs under QuietFloatingPoint, and
// every call back into the program under ProgramFloatingPoint.

struct FloatingPointState {
  std::uint16_t x87_control = 0;
  std::uint32_t sse_control = 0;
};

class QuietFloatingPoint {
 public:
  QuietFloatingPoint();
  ~QuietFloatingPoint();
  QuietFloatingPoint(const QuietFloatingPoint&) = delete;
  QuietFloatingPoint& operator=(const QuietFloatingPoint&) = delete;

 private:
  FloatingPointState saved_;
};

class ProgramFloatingPoint {
 public:
  ProgramFloatingPoint();
  ~ProgramFloatingPoint();
  ProgramFloatingPoint(const ProgramFloatingPoint&) = delete;
  ProgramFloatingPoint& operator=(const ProgramFloatingPoint&) = delete;

 private:
  FloatingPointState saved_;
};

// Masks every trap for good: the toolkit's teardown at process exit.
void quiet_floating_point_from_now_on();

}  // namespace window_layer
