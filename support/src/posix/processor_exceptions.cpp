// POSIX backend: processor exceptions arrive as signals and become run-time errors.

#include <signal.h>
#include <ucontext.h>

#include <cstdint>
#include <cstdlib>

#include "platform.hpp"

namespace console_support::platform {

namespace {

ExceptionHandler exception_handler = nullptr;
BeforeDefaultAction before_default_action = nullptr;

// The handler runs here, so that a stack overflow can still be reported.
alignas(16) char alternate_stack[64 * 1024];

// A fault this close to the stack pointer is the stack running out.
constexpr std::uintptr_t stack_fault_reach = 64 * 1024;

// The x87 floating-point error (#MF), as the kernel records the trap.
constexpr greg_t x87_error_trap = 16;

// A signal from the processor has a positive code; one sent by a process (kill, sigqueue,
// tgkill and the like) has SI_USER or a negative one and is no exception of the program.
bool sent_by_a_process(const siginfo_t& info) {
  return info.si_code <= 0;
}

// The faulting instruction. An x87 exception is raised at the next waiting floating-point
// instruction after the one that caused it; the unit keeps that one's position for us.
const void* faulting_instruction(int signal_number, const ucontext_t& context) {
  const auto& registers = context.uc_mcontext.gregs;
  if (signal_number == SIGFPE && registers[REG_TRAPNO] == x87_error_trap &&
      context.uc_mcontext.fpregs != nullptr) {
    return reinterpret_cast<const void*>(context.uc_mcontext.fpregs->rip);
  }
  return reinterpret_cast<const void*>(registers[REG_RIP]);
}

std::uint16_t error_number(int signal_number, const siginfo_t& info, std::uintptr_t stack) {
  switch (signal_number) {
    case SIGFPE:
      switch (info.si_code) {
        case FPE_INTDIV:
        case FPE_FLTDIV:
          return 200;
        case FPE_FLTSUB:
          return 201;
        case FPE_FLTOVF:
          return 205;
        case FPE_FLTUND:
          return 206;
        case FPE_FLTINV:
          return 207;
        case FPE_INTOVF:
          return 215;
        default:
          return 0;
      }
    case SIGSEGV: {
      const auto address = reinterpret_cast<std::uintptr_t>(info.si_addr);
      const std::uintptr_t distance = address > stack ? address - stack : stack - address;
      return distance < stack_fault_reach ? 202 : 216;
    }
    case SIGBUS:  // a mapped page that cannot be brought in
    case SIGILL:  // illegal or privileged instruction
      return 217;
    case SIGTRAP:
      return info.si_code == TRAP_TRACE ? 217 : 0;
    default:
      return 0;
  }
}

void on_signal(int signal_number, siginfo_t* info, void* context_pointer) {
  const auto& context = *static_cast<ucontext_t*>(context_pointer);
  const auto& registers = context.uc_mcontext.gregs;
  const auto stack = static_cast<std::uintptr_t>(registers[REG_RSP]);
  const std::uint16_t error =
      sent_by_a_process(*info) ? 0 : error_number(signal_number, *info, stack);
  if (error == 0) {
    // Not one of ours: the system's default handling ends the process.
    before_default_action();
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
    return;
  }
  exception_handler(error, faulting_instruction(signal_number, context),
                    reinterpret_cast<const void*>(registers[REG_RBP]),
                    reinterpret_cast<const void*>(stack - 1));
}

}  // namespace

void trap_processor_exceptions(ExceptionHandler handler, BeforeDefaultAction before_default) {
  exception_handler = handler;
  before_default_action = before_default;

  stack_t alternate{};
  alternate.ss_sp = alternate_stack;
  alternate.ss_size = sizeof alternate_stack;
  ::sigaltstack(&alternate, nullptr);

  struct sigaction action {};
  action.sa_sigaction = &on_signal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  // The report and the program's end action run undisturbed: a signal that comes meanwhile
  // waits, and the process has ended before it would be handled.
  ::sigfillset(&action.sa_mask);
  for (int signal_number : {SIGFPE, SIGSEGV, SIGBUS, SIGILL, SIGTRAP}) {
    ::sigaction(signal_number, &action, nullptr);
  }
  // A reader that has gone makes the write fail (101) instead of ending the process.
  ::signal(SIGPIPE, SIG_IGN);
}

}  // namespace console_support::platform
