#pragma once

#include <cstdint>

#include "console_support/runtime.hpp"

namespace console_support {

// Writes the run-time error report for `code` at `location`, listing the active routines from
// `routine` (a frame) outwards, then ends the process with the code.
[[noreturn]] void fail(std::uint16_t code, std::uint32_t location, const void* routine,
                       const void* floor);

// Hands over what the standard files still hold, then ends the process with `code`.
[[noreturn]] void end_program(std::uint16_t code);

// Runs the program's end action, if it has one and it has not run yet; false when it could not
// give back what it holds.
bool run_end_action(EndKind kind);

// The new-handler of every program: memory that the C++ runtime cannot have (a string or a
// vector growing) ends the program with run-time error 203, as a heap record's would, rather
// than by an exception that nothing catches and an abort that skips the exit's clean-up.
[[noreturn]] void memory_exhausted();

}  // namespace console_support
