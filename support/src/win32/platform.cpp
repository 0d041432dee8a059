// Win32 backend of the platform seam: handles, reads and writes, ticks, the process exit.

#include "platform.hpp"

#include <windows.h>

#include <algorithm>

#include "error_codes.hpp"

namespace console_support::platform {

namespace {

HANDLE native(Handle handle) {
  return reinterpret_cast<HANDLE>(handle);
}

// ReadFile and WriteFile take at most a DWORD of bytes at a time.
DWORD chunk(std::size_t size) {
  return static_cast<DWORD>(std::min<std::size_t>(size, MAXDWORD));
}

}  // namespace

Handle standard_handle(StandardStream stream) {
  DWORD which = STD_INPUT_HANDLE;
  switch (stream) {
    case StandardStream::input:
      which = STD_INPUT_HANDLE;
      break;
    case StandardStream::output:
      which = STD_OUTPUT_HANDLE;
      break;
    case StandardStream::error:
      which = STD_ERROR_HANDLE;
      break;
  }
  return reinterpret_cast<Handle>(::GetStdHandle(which));
}

ReadResult read(Handle handle, char* data, std::size_t size) {
  DWORD count = 0;
  if (::ReadFile(native(handle), data, chunk(size), &count, nullptr)) return {count, 0};
  const DWORD error = ::GetLastError();
  // The writing end of a pipe has gone: that is the end of the input, not a failure.
  if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return {0, 0};
  return {0, translate_error(error)};
}

std::size_t write(Handle handle, const char* data, std::size_t size) {
  std::size_t written = 0;
  while (written < size) {
    DWORD count = 0;
    if (!::WriteFile(native(handle), data + written, chunk(size - written), &count, nullptr) ||
        count == 0) {
      break;
    }
    written += count;
  }
  return written;
}

bool is_character_device(Handle handle) {
  return ::GetFileType(native(handle)) == FILE_TYPE_CHAR;
}

std::uint32_t tick_count() {
  return ::GetTickCount();
}

std::uintptr_t module_base() {
  return reinterpret_cast<std::uintptr_t>(::GetModuleHandleA(nullptr));
}

void exit_process(std::uint16_t code) {
  ::ExitProcess(code);
}

void end_process_at_once(std::uint16_t code) {
  ::ExitProcess(code);
}

}  // namespace console_support::platform
