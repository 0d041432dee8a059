// x86-64 Linux: where a processor exception happened, from its signal's machine context.

#include <signal.h>
#include <ucontext.h>

#include "processor.hpp"

namespace console_support::processor {

namespace {
// The x87 floating-point error (#MF), as the kernel records the trap.
constexpr greg_t x87_error_trap = 16;
}  // namespace

FaultPlace fault_place(int signal_number, const void* signal_context) {
  const auto& context = *static_cast<const ucontext_t*>(signal_context);
  const auto& registers = context.uc_mcontext.gregs;
  const void* instruction = reinterpret_cast<const void*>(registers[REG_RIP]);
  // An x87 exception is raised at the next waiting floating-point instruction after the one
  // that caused it; the unit keeps that one's position for us.
  if (signal_number == SIGFPE && registers[REG_TRAPNO] == x87_error_trap &&
      context.uc_mcontext.fpregs != nullptr) {
    instruction = reinterpret_cast<const void*>(context.uc_mcontext.fpregs->rip);
  }
  return {instruction, reinterpret_cast<const void*>(registers[REG_RBP]),
          static_cast<std::uintptr_t>(registers[REG_RSP])};
}

// Division by zero traps by itself (#DE); no breakpoint is the program's own.
std::uint16_t breakpoint_error(const void*) {
  return 0;
}

}  // namespace console_support::processor
