// A program whose first read of standard input fails with the system error code that the input
// names ("22" for ERROR_BAD_COMMAND), so that the run-time error a failed read gives can be seen
// for every code. Its ReadFile stands in for the system's wherever the program calls it.

#include <windows.h>

#include <cstdint>

#include "console_support/console_support.hpp"

using namespace console_support;

namespace {

std::int16_t number = 0;

using ReadFileFunction = BOOL(WINAPI*)(HANDLE, LPVOID, DWORD, LPDWORD, LPOVERLAPPED);

BOOL WINAPI failing_read_file(HANDLE file, LPVOID data, DWORD size, LPDWORD count,
                              LPOVERLAPPED overlapped) {
  const auto system_read = reinterpret_cast<ReadFileFunction>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "ReadFile")));
  DWORD received = 0;
  if (!system_read(file, data, size, &received, overlapped)) return FALSE;
  DWORD code = 0;
  for (DWORD i = 0;
       i < received && static_cast<char*>(data)[i] >= '0' && static_cast<char*>(data)[i] <= '9';
       ++i) {
    code = code * 10 + static_cast<DWORD>(static_cast<char*>(data)[i] - '0');
  }
  if (count != nullptr) *count = 0;
  ::SetLastError(code);
  return FALSE;
}

}  // namespace

// The import the library's calls of ReadFile go through.
extern "C" {
extern ReadFileFunction __imp_ReadFile;
ReadFileFunction __imp_ReadFile = &failing_read_file;
}

void main_program() {
  read_line(standard_input, number);
  write_line(standard_output, "read ", number);
}
