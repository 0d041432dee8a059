// Linked into a test build of menu_window: the window class's name is taken before the program
// runs, so that its own registration fails as it would on a system out of resources.

#include <windows.h>

namespace {

LRESULT CALLBACK no_window(HWND window, UINT message, WPARAM w_param, LPARAM l_param) {
  return DefWindowProcA(window, message, w_param, l_param);
}

const ATOM taken = [] {
  WNDCLASSA window_class{};
  window_class.lpfnWndProc = no_window;
  window_class.hInstance = GetModuleHandleA(nullptr);
  window_class.lpszClassName = "Tovra with Menu";
  return RegisterClassA(&window_class);
}();

}  // namespace
