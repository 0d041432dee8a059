// Test fixture: raises the fault named on its input line, so that each run-time error that does
// not come from an I/O result can be checked with its report and exit code.

#include <cstddef>
#include <cstdint>

#include "console_support/console_support.hpp"

using namespace console_support;

namespace {

BoundedString<30> fault;
volatile std::int16_t integer_zero = 0;
volatile std::int16_t integer_one = 1;
volatile double real_zero = 0;
volatile double huge_real = 1e308;
volatile int* volatile nowhere = nullptr;
volatile std::int32_t depth = 0;
std::int32_t count = 0;

// Ends only when the stack does.
void recurse() {
  volatile char frame_space[256];
  frame_space[0] = 0;
  depth = depth + 1;
  if (depth != 0) recurse();
  depth = depth - frame_space[0];  // keeps the call from being a sibling call
}

// A read that fails inside a procedure: the report lists one more routine.
void read_count() {
  read_line(standard_input, count);
}

}  // namespace

void main_program() {
  read_line(standard_input, fault);
  if (fault == "integer_division") {
    integer_zero = static_cast<std::int16_t>(integer_one / integer_zero);
  } else if (fault == "real_division") {
    real_zero = 1 / real_zero;
  } else if (fault == "overflow") {
    huge_real = huge_real * 10;
  } else if (fault == "overflow_then_halt") {
    huge_real = huge_real * 10;
    halt(0);
  } else if (fault == "overflow_then_end") {
    // No statement follows: the main routine's end is the last place to find it.
    huge_real = huge_real * 10;
    return;
  } else if (fault == "invalid") {
    real_zero = real_zero / real_zero;
  } else if (fault == "access") {
    *nowhere = 1;
  } else if (fault == "stack") {
    recurse();
  } else if (fault == "illegal") {
    // ud2 on x86-64; read as one word on aarch64, UDF (permanently undefined). Not
    // __builtin_trap, which is a breakpoint on aarch64.
    asm volatile(".byte 0x0f, 0x0b, 0x00, 0x00");
  } else if (fault == "memory") {
    allocate_record(SIZE_MAX / 2);
  } else if (fault == "in_procedure") {
    read_count();
  }
  write_line(standard_output, "no fault");
}
