#pragma once

// The seam between the library and the processor. Each backend (x86_64/, aarch64/) implements
// these functions and fpu::set_startup_mode; nothing else in the library names a register.

#include <cstdint>

namespace console_support::processor {

// The run-time error (200, 205 or 207) of an arithmetic exception that the processor only
// recorded in its flags, which are cleared; 0 when none is recorded. Where the processor traps
// these exceptions at the instruction it is always 0.
std::uint16_t take_arithmetic_error();

// Where a processor exception happened, read from the machine context of its signal.
struct FaultPlace {
  const void* instruction;
  const void* frame;  // the frame pointer
  std::uintptr_t stack;
};
FaultPlace fault_place(int signal_number, const void* signal_context);

// The run-time error of a breakpoint that the compiled code raises on purpose (on aarch64 the
// compiler's integer division check: 200); 0 for any other breakpoint.
std::uint16_t breakpoint_error(const void* signal_context);

}  // namespace console_support::processor
