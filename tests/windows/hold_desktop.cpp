// Keeps Wine's desktop in use until its standard input ends: with a user, the desktop and its
// process stay, rather than closing after each test's program and starting again for the next,
// where a program started while it closes can find it without a display driver.

#include <windows.h>

#include <cstdio>

int main() {
  // A message-only window: the thread is a user of the desktop, and nothing shows.
  HWND window = ::CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  ::GetModuleHandleA(nullptr), nullptr);
  if (window == nullptr) return 1;
  std::fputs("holding\n", stdout);
  std::fflush(stdout);
  while (std::getchar() != EOF) {
  }
  ::DestroyWindow(window);
  return 0;
}
