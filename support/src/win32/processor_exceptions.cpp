// Win32 backend: processor exceptions become run-time errors.
//
// A vectored handler sees each exception before the system looks for frame-based handlers.
// The program code is built without unwind tables (for its frame-pointer chain, see the
// toolchain file), and without them the system cannot unwind to the top-level filter that
// SetUnhandledExceptionFilter installs; the vectored handler needs no unwinding. It takes only
// the exceptions raised in the executable's own code, which has no handlers of its own: one
// raised in a system library may be one that the library handles itself (a probe of memory, say),
// and is left to the frame-based handlers and then to the unhandled-exception filter.

#include <windows.h>

#include <cstdint>

#include "platform.hpp"

namespace console_support::platform {

namespace {

ExceptionHandler exception_handler = nullptr;
BeforeDefaultAction before_default_action = nullptr;

// The executable's image: its code is the program's and the library's.
std::uintptr_t image_start = 0;
std::uintptr_t image_end = 0;

// Stack that stays usable after a stack overflow, for the handler and the report.
constexpr ULONG stack_overflow_reserve = 64 * 1024;

// MXCSR: exception flags in bits 0 to 5, their masks in bits 7 to 12.
constexpr DWORD sse_invalid = 0x01;
constexpr DWORD sse_denormal = 0x02;
constexpr DWORD sse_divide_by_zero = 0x04;
constexpr DWORD sse_overflow = 0x08;
constexpr DWORD sse_underflow = 0x10;

// An SSE exception may arrive as "multiple traps": its cause is the raised flag whose trap is
// enabled.
std::uint16_t sse_error_number(DWORD mxcsr) {
  const DWORD trapped = mxcsr & ~(mxcsr >> 7) & 0x3F;
  if ((trapped & sse_invalid) != 0) return 207;
  if ((trapped & sse_divide_by_zero) != 0) return 200;
  if ((trapped & sse_overflow) != 0) return 205;
  if ((trapped & sse_underflow) != 0) return 206;
  if ((trapped & sse_denormal) != 0) return 216;
  return 0;
}

std::uint16_t error_number(const EXCEPTION_RECORD& exception, const CONTEXT& context) {
  switch (exception.ExceptionCode) {
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
      return 200;
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
      return 201;
    case EXCEPTION_STACK_OVERFLOW:
      return 202;
    case EXCEPTION_FLT_OVERFLOW:
      return 205;
    case EXCEPTION_FLT_UNDERFLOW:
      return 206;
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_STACK_CHECK:
      return 207;
    case EXCEPTION_INT_OVERFLOW:
      return 215;
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_FLT_DENORMAL_OPERAND:
      return 216;
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_SINGLE_STEP:
      return 217;
    case STATUS_FLOAT_MULTIPLE_TRAPS:
    case STATUS_FLOAT_MULTIPLE_FAULTS:
      return sse_error_number(context.MxCsr);
    default:
      return 0;
  }
}

bool is_x87_exception(DWORD code) {
  switch (code) {
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_STACK_CHECK:
    case EXCEPTION_FLT_UNDERFLOW:
      return true;
    default:
      return false;
  }
}

// An x87 exception is raised at the next waiting floating-point instruction after the one that
// caused it; the unit keeps the low half of that one's position, which lies just before.
const void* faulting_instruction(const EXCEPTION_RECORD& exception, const CONTEXT& context) {
  const auto raised_at = reinterpret_cast<std::uintptr_t>(exception.ExceptionAddress);
  if (!is_x87_exception(exception.ExceptionCode)) return exception.ExceptionAddress;
  const std::uintptr_t caused_at =
      (raised_at & ~std::uintptr_t{0xFFFFFFFF}) | context.FltSave.ErrorOffset;
  constexpr std::uintptr_t reach = 64 * 1024;
  if (caused_at > raised_at || raised_at - caused_at > reach) return exception.ExceptionAddress;
  return reinterpret_cast<const void*>(caused_at);
}

bool raised_in_the_image(const EXCEPTION_RECORD& exception) {
  const auto address = reinterpret_cast<std::uintptr_t>(exception.ExceptionAddress);
  return address >= image_start && address < image_end;
}

// Reports a run-time error and ends the process; returns for any other exception.
void report_run_time_error(EXCEPTION_POINTERS* pointers) {
  const CONTEXT& context = *pointers->ContextRecord;
  const std::uint16_t error = error_number(*pointers->ExceptionRecord, context);
  if (error == 0) return;
  exception_handler(error, faulting_instruction(*pointers->ExceptionRecord, context),
                    reinterpret_cast<const void*>(context.Rbp),
                    reinterpret_cast<const void*>(context.Rsp - 1));
}

LONG WINAPI on_exception(EXCEPTION_POINTERS* pointers) {
  if (raised_in_the_image(*pointers->ExceptionRecord)) report_run_time_error(pointers);
  // Not one of ours: the system's own handling goes on.
  return EXCEPTION_CONTINUE_SEARCH;
}

// No handler took it.
LONG WINAPI on_unhandled_exception(EXCEPTION_POINTERS* pointers) {
  report_run_time_error(pointers);
  before_default_action();
  return EXCEPTION_CONTINUE_SEARCH;
}

void find_the_image() {
  const auto base = reinterpret_cast<const unsigned char*>(::GetModuleHandleA(nullptr));
  const auto& dos = *reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto& nt = *reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos.e_lfanew);
  image_start = reinterpret_cast<std::uintptr_t>(base);
  image_end = image_start + nt.OptionalHeader.SizeOfImage;
}

// The system raises the stack overflow when its guard page reaches the guaranteed space at the
// stack's end, which it keeps free for the handler. Where the whole stack is committed from the
// start (as under Wine), that guard page already sits in the last pages, below any guarantee;
// a guard page of our own just above the guaranteed space makes the guard travel down from
// there, page by page, so that the guarantee holds. Where the stack is committed as it grows,
// the page is not committed yet and the system's guard does this by itself.
void guard_the_guarantee(ULONG guarantee) {
  MEMORY_BASIC_INFORMATION stack{};
  if (::VirtualQuery(&stack, &stack, sizeof stack) == 0) return;
  SYSTEM_INFO system{};
  ::GetSystemInfo(&system);
  const auto base = static_cast<char*>(stack.AllocationBase);
  char* page = base + guarantee + 2 * system.dwPageSize;
  MEMORY_BASIC_INFORMATION region{};
  if (::VirtualQuery(page, &region, sizeof region) == 0 || region.State != MEM_COMMIT ||
      (region.Protect & PAGE_GUARD) != 0 || page >= reinterpret_cast<char*>(&stack)) {
    return;
  }
  DWORD previous = 0;
  ::VirtualProtect(page, system.dwPageSize, PAGE_READWRITE | PAGE_GUARD, &previous);
}

}  // namespace

void trap_processor_exceptions(ExceptionHandler handler, BeforeDefaultAction before_default) {
  exception_handler = handler;
  before_default_action = before_default;
  find_the_image();
  // After a stack overflow the handler runs on what the guarantee keeps free.
  ULONG reserve = stack_overflow_reserve;
  ::SetThreadStackGuarantee(&reserve);
  guard_the_guarantee(stack_overflow_reserve);
  ::AddVectoredExceptionHandler(1, &on_exception);
  ::SetUnhandledExceptionFilter(&on_unhandled_exception);
  // A device that is not ready gives its error code instead of a dialog box.
  ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

}  // namespace console_support::platform
