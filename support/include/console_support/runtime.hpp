#pragma once

#include <cstdint>

#include "console_support/arithmetic_check.hpp"
#include "console_support/text_file.hpp"

namespace console_support {

// A statement's code and its failure call stay its own: never merged with an alike statement's,
// never copied. GCC is kept from both by the report options, Clang by attributes: the statement
// helpers are convergent, since Clang would thread jumps through their calls (copying the
// statement) before it inlines them, and nomerge; the failure call is noduplicate and nomerge
// (noduplicate on it alone: Clang does not inline a function marked so).
#if __has_cpp_attribute(clang::convergent) && __has_cpp_attribute(clang::nomerge)
#define CONSOLE_SUPPORT_STATEMENT [[gnu::always_inline, clang::convergent, clang::nomerge]]
#define CONSOLE_SUPPORT_STATEMENT_FAILURE \
  [[gnu::noinline, gnu::cold, clang::noduplicate, clang::nomerge]]
#else
#define CONSOLE_SUPPORT_STATEMENT [[gnu::always_inline]]
#define CONSOLE_SUPPORT_STATEMENT_FAILURE [[gnu::noinline, gnu::cold]]
#endif

// The failing path of io_check: the run-time error of the pending io_result, at the statement
// that called it. Never inlined, and called from each statement's own code, so that its return
// address is the statement's location.
CONSOLE_SUPPORT_STATEMENT_FAILURE void io_check_failed();

// After every I/O statement: a pending io_result becomes a run-time error at this statement, and
// so does an arithmetic error that the processor has only flagged. The test is the statement's
// own; only a failure calls out.
CONSOLE_SUPPORT_STATEMENT inline void io_check() {
  if (io_result != 0 || arithmetic::error_pending()) [[unlikely]]
    io_check_failed();
}

// Before a statement's transfers: an arithmetic error that the processor has only flagged ends
// the program before the statement reads or writes anything, as a trapped one would have.
// Nothing where the processor traps them.
CONSOLE_SUPPORT_STATEMENT inline void arithmetic_check() {
  if (arithmetic::error_pending()) [[unlikely]]
    io_check_failed();
}

// Writes the run-time error report for `code` at `location` and ends the process with the
// code as exit code.
[[noreturn]] void run_error(std::uint16_t code, std::uint32_t location);

// Ends the process with `code` and no report.
[[noreturn]] void halt(std::uint16_t code);

// How the program ends, as the end action below is told.
enum class EndKind : std::uint8_t {
  normal,          // the end of the main routine, or halt
  run_time_error,  // after the report
  by_signal,       // a signal that the library does not handle takes its default action next
};

// Gives back what the program holds of the system beyond its files, such as a terminal's modes.
// It may run inside a signal handler, so it makes async-signal-safe calls only. False when it
// could not: a normal end then exits with 1, not 0.
using EndAction = bool (*)(EndKind kind);

// The library runs the action once, at whichever end comes: after the standard files are
// handed over, or before a signal's default action.
void set_end_action(EndAction action);

// The location printed for a code address: its offset from the executable's load base.
std::uint32_t code_location(const void* address);

// Called from a static initialiser of the windowed program, before the start-up runs.
bool mark_windowed_program();

}  // namespace console_support

// The program's main routine; the library's start-up, which is the process's main, calls it.
// A program defines main_program and never main: the link of one that defines main fails.
void main_program();
