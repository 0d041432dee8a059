// A top-level window with a menu bar of three pull-downs; closing the window ends the program.

#include <windows.h>

#include "console_support/runtime.hpp"
#include "console_support/windowed.hpp"

namespace {

// Before the library's start-up runs: no console files, error reports in message boxes.
const bool windowed = console_support::mark_windowed_program();

// After the loop in main_program ends, this still holds WM_QUIT, whose wParam carries the exit
// code.
MSG message;
HWND main_window = nullptr;
WNDCLASSA window_class;
HMENU menu_bar = nullptr;

LRESULT CALLBACK window_proc(HWND window, UINT message_number, WPARAM w_param, LPARAM l_param) {
  switch (message_number) {
    case WM_DESTROY:
      // Posts WM_QUIT with exit code 0, which makes GetMessageA return 0 and so ends the loop in
      // main_program.
      PostQuitMessage(0);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // Nothing is drawn, but the pair is needed: BeginPaint validates the update region, and
      // without it Windows would keep generating WM_PAINT.
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      return 0;
    }
    default:
      // The default handling of WM_CLOSE destroys the window, which brings WM_DESTROY above. Menu
      // choices arrive as WM_COMMAND and also end here, with no effect.
      return DefWindowProcA(window, message_number, w_param, l_param);
  }
}

bool register_window_class() {
  window_class.style = CS_HREDRAW | CS_VREDRAW;
  window_class.lpfnWndProc = window_proc;
  window_class.cbClsExtra = 0;
  window_class.cbWndExtra = 0;
  window_class.hInstance = static_cast<HINSTANCE>(console_support::module_instance());
  window_class.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  window_class.lpszMenuName = "Menu";
  window_class.lpszClassName = "Tovra with Menu";
  return RegisterClassA(&window_class) != 0;
}

HWND create_main_window() {
  HMENU pull_down;
  HINSTANCE instance = static_cast<HINSTANCE>(console_support::module_instance());
  // The first string must equal the lpszClassName registered above, or creation fails; the second
  // is only the title.
  HWND window = CreateWindowExA(0, "Tovra with Menu", "Tovra with Menu", WS_OVERLAPPEDWINDOW,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                                nullptr, instance, nullptr);
  if (window == nullptr) return nullptr;

  menu_bar = CreateMenu();

  pull_down = CreateMenu();
  // The hundreds of an identifier give the pull-down and the rest the entry, so 302 is the second
  // entry of the third.
  AppendMenuA(pull_down, MF_STRING, 101, "&Option1-1");
  // With MF_POPUP the third argument is a menu handle instead of an identifier. The bar then owns
  // the pull-down, so the variable can be reused for the next one.
  AppendMenuA(menu_bar, MF_POPUP, reinterpret_cast<UINT_PTR>(pull_down), "&Variant1");

  pull_down = CreateMenu();
  AppendMenuA(pull_down, MF_STRING, 201, "&Option2-1");
  AppendMenuA(pull_down, MF_STRING, 202, "&Option2-2");
  AppendMenuA(menu_bar, MF_POPUP, reinterpret_cast<UINT_PTR>(pull_down), "&Variant2");

  pull_down = CreateMenu();
  AppendMenuA(pull_down, MF_STRING, 301, "&Option3-1");
  AppendMenuA(pull_down, MF_STRING, 302, "&Option3-2");
  AppendMenuA(pull_down, MF_STRING, 303, "&Option3-3");
  AppendMenuA(menu_bar, MF_POPUP, reinterpret_cast<UINT_PTR>(pull_down), "&Variant3");

  // A menu attached to a window is destroyed with it, so no DestroyMenu call is needed.
  SetMenu(window, menu_bar);

  ShowWindow(window, console_support::start_up_show_state());
  // Makes the window visible even when the start-up state asks for a hidden one.
  ShowWindow(window, SW_SHOW);
  // Sends the pending WM_PAINT straight to window_proc, before the message loop runs.
  UpdateWindow(window);
  return window;
}

}  // namespace

void main_program() {
  if (!register_window_class()) {
    MessageBoxA(nullptr, "Register failed", nullptr, MB_OK);
    return;
  }
  main_window = create_main_window();
  if (main_window == nullptr) {
    MessageBoxA(nullptr, "WinCreate failed", nullptr, MB_OK);
    return;
  }
  while (GetMessageA(&message, nullptr, 0, 0)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  console_support::halt(message.wParam & 0xFF);
}
