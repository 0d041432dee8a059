// Win32 backend: what a windowed program's start-up records of how it was started.

#include <windows.h>

#include "platform.hpp"

namespace console_support::platform {

// The show state as the start-up record holds it, also without STARTF_USESHOWWINDOW: the
// program's second ShowWindow, with SW_SHOW, makes the window visible whatever it was.
int start_up_show_state() {
  STARTUPINFOA info{};
  info.cb = sizeof info;
  ::GetStartupInfoA(&info);
  return info.wShowWindow;
}

// The module handle of the program's own executable, found by its path.
void* module_instance() {
  char path[MAX_PATH + 1] = {};
  const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return ::GetModuleHandleA(nullptr);
  return ::GetModuleHandleA(path);
}

}  // namespace console_support::platform
