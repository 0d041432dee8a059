// A program whose access violation happens inside a system library, as its input line names:
// "handled" probes memory that is not there with a call that handles the fault itself and says
// so; "unhandled" writes there through the C runtime's memset, which handles nothing.

#include <windows.h>

#include <cstring>

#include "console_support/console_support.hpp"

using namespace console_support;

namespace {

BoundedString<30> fault;
// No page is ever mapped at the lowest addresses.
void* const nowhere = reinterpret_cast<void*>(16);

using MemsetFunction = void* (*)(void*, int, std::size_t);

}  // namespace

void main_program() {
  read_line(standard_input, fault);
  if (fault == "handled") {
    if (::IsBadReadPtr(nowhere, 1)) write_line(standard_output, "not readable");
  } else if (fault == "unhandled") {
    const auto system_memset = reinterpret_cast<MemsetFunction>(
        reinterpret_cast<void*>(::GetProcAddress(::LoadLibraryA("msvcrt.dll"), "memset")));
    system_memset(nowhere, 0, 1);
  }
  write_line(standard_output, "no fault");
}
