// Win32 backend: disk files opened without sharing.
//
// Share mode 0 makes the system refuse any second open while the file is open, in this process
// or another. The check comes before CREATE_ALWAYS empties the file, so a file held elsewhere
// keeps its contents.

#include <windows.h>

#include "error_codes.hpp"
#include "platform.hpp"

namespace console_support::platform {

OpenResult open_file(const char* name, Access access) {
  const bool reading = access == Access::read;
  // A "/" in the name is a folder separator for CreateFileA as it is.
  HANDLE file =
      ::CreateFileA(name, reading ? GENERIC_READ : GENERIC_WRITE, 0, nullptr,
                    reading ? OPEN_EXISTING : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {no_handle, translate_error(::GetLastError())};
  return {reinterpret_cast<Handle>(file), 0, ::GetFileType(file) == FILE_TYPE_CHAR};
}

std::uint16_t close_file(Handle handle) {
  if (!::CloseHandle(reinterpret_cast<HANDLE>(handle))) return translate_error(::GetLastError());
  return 0;
}

}  // namespace console_support::platform
