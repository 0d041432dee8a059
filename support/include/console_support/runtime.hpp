#pragma once

#include <cstdint>

namespace console_support {

// After every I/O statement: a pending io_result becomes a run-time error at the statement
// that called the check. Never inlined, so that its return address is the statement's.
[[gnu::noinline]] void io_check();

// Writes the run-time error report for `code` at `location` and ends the process with the
// code as exit code.
[[noreturn]] void run_error(std::uint16_t code, std::uint32_t location);

// Ends the process with `code` and no report.
[[noreturn]] void halt(std::uint16_t code);

// The location printed for a code address: its offset from the executable's load base.
std::uint32_t code_location(const void* address);

// Called from a static initialiser of the windowed program, before the start-up runs.
bool mark_windowed_program();

}  // namespace console_support

// The program's main routine; the library's start-up, which is the process's main, calls it.
// A program defines main_program and never main: the link of one that defines main fails.
void main_program();
