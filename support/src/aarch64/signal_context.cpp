// aarch64 Linux: where a processor exception happened, from its signal's machine context, and
// the breakpoint of the compiler's division check.

#include <signal.h>
#include <ucontext.h>

#include <cstdint>

#include "processor.hpp"

namespace console_support::processor {

namespace {

constexpr unsigned frame_register = 29;  // x29 holds the frame record of the routine

// BRK #imm16; the immediates of the compilers' check of an integer division by zero (the
// division itself does not trap): GCC's trap (#0x3E8), Clang's check of a division (#0x5503).
constexpr std::uint32_t breakpoint(std::uint32_t immediate) {
  return 0xD4200000 | (immediate << 5);
}
constexpr std::uint32_t gcc_trap = breakpoint(0x3E8);
constexpr std::uint32_t clang_division_check = breakpoint(0x5503);

}  // namespace

FaultPlace fault_place(int, const void* signal_context) {
  const auto& machine = static_cast<const ucontext_t*>(signal_context)->uc_mcontext;
  return {reinterpret_cast<const void*>(machine.pc),
          reinterpret_cast<const void*>(machine.regs[frame_register]),
          static_cast<std::uintptr_t>(machine.sp)};
}

std::uint16_t breakpoint_error(const void* signal_context) {
  const auto& machine = static_cast<const ucontext_t*>(signal_context)->uc_mcontext;
  // The saved pc is the breakpoint instruction itself.
  const std::uint32_t instruction = *reinterpret_cast<const std::uint32_t*>(machine.pc);
  return instruction == gcc_trap || instruction == clang_division_check ? 200 : 0;
}

}  // namespace console_support::processor
