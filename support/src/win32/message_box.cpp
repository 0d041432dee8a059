// Win32: where a windowed program's message-box collectors show their text. Linked into the
// windowed program alone, so that console programs never load user32.

#include <windows.h>

#include "console_support/windowed.hpp"

namespace {

void show_message_box(const char* text, const char* caption) {
  ::MessageBoxA(nullptr, text, caption, MB_OK);
}

// Set before the start-up runs, as the program marks itself windowed.
const bool message_box_set = (console_support::set_message_box(&show_message_box), true);

}  // namespace
