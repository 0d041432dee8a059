// Win32 backend: what a windowed program's start-up records of how it was started.

#include <windows.h>

#include "platform.hpp"

namespace console_support::platform {

// The show state its starter asked for. Without STARTF_USESHOWWINDOW the member holds no
// request (it is 0, which would hide the window for good): the default way is taken then.
int start_up_show_state() {
  STARTUPINFOA info{};
  info.cb = sizeof info;
  ::GetStartupInfoA(&info);
  return (info.dwFlags & STARTF_USESHOWWINDOW) != 0 ? info.wShowWindow : SW_SHOWDEFAULT;
}

// The module handle of the program's own executable, found by its path.
void* module_instance() {
  char path[MAX_PATH + 1] = {};
  const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return ::GetModuleHandleA(nullptr);
  return ::GetModuleHandleA(path);
}

}  // namespace console_support::platform
