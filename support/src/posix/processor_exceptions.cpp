// POSIX backend: processor exceptions arrive as signals and become run-time errors.

#include <signal.h>

#include <cstdint>
#include <cstdlib>

#include "platform.hpp"
#include "processor.hpp"

namespace console_support::platform {

namespace {

ExceptionHandler exception_handler = nullptr;
BeforeDefaultAction before_default_action = nullptr;

// The handler runs here, so that a stack overflow can still be reported.
alignas(16) char alternate_stack[64 * 1024];

// A fault this close to the stack pointer is the stack running out.
constexpr std::uintptr_t stack_fault_reach = 64 * 1024;

// A signal from the processor has a positive code; one sent by a process (kill, sigqueue,
// tgkill and the like) has SI_USER or a negative one and is no exception of the program.
bool sent_by_a_process(const siginfo_t& info) {
  return info.si_code <= 0;
}

std::uint16_t error_number(int signal_number, const siginfo_t& info, std::uintptr_t stack,
                           const void* context) {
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
      if (info.si_code == TRAP_TRACE) return 217;
      return info.si_code == TRAP_BRKPT ? processor::breakpoint_error(context) : 0;
    default:
      return 0;
  }
}

void on_signal(int signal_number, siginfo_t* info, void* context) {
  const processor::FaultPlace place = processor::fault_place(signal_number, context);
  const std::uint16_t error =
      sent_by_a_process(*info) ? 0 : error_number(signal_number, *info, place.stack, context);
  if (error == 0) {
    // Not one of ours: the system's default handling ends the process.
    before_default_action();
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
    return;
  }
  exception_handler(error, place.instruction, place.frame,
                    reinterpret_cast<const void*>(place.stack - 1));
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
