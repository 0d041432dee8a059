#pragma once

// What the Windows console gives and takes, in PC terms: key events as PC keys, PC character
// bytes as the console's UTF-16 cells, PC attributes as console attributes. No system calls,
// so tests on any platform use them directly.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "screen_backend.hpp"

namespace text_screen::console_codes {

// The console's own values (virtual-key codes, control-key state bits), kept here so that the
// translation does not need the system headers; the backend checks them against those.
namespace key {
inline constexpr std::uint16_t back = 0x08, tab = 0x09, enter = 0x0D, shift = 0x10, control = 0x11,
                               alt = 0x12, pause = 0x13, caps_lock = 0x14, escape = 0x1B,
                               page_up = 0x21, page_down = 0x22, end = 0x23, home = 0x24,
                               left = 0x25, up = 0x26, right = 0x27, down = 0x28, insert = 0x2D,
                               del = 0x2E, digit_2 = 0x32, left_windows = 0x5B,
                               right_windows = 0x5C, applications = 0x5D, f1 = 0x70, f12 = 0x7B,
                               num_lock = 0x90, scroll_lock = 0x91, left_shift = 0xA0,
                               right_alt = 0xA5;
}  // namespace key
namespace state {
inline constexpr std::uint32_t right_alt = 0x01, left_alt = 0x02, right_ctrl = 0x04,
                               left_ctrl = 0x08, shift = 0x10, enhanced_key = 0x100;
}  // namespace state

// A KEY_EVENT_RECORD's fields.
struct KeyEvent {
  bool key_down = true;
  std::uint16_t repeat_count = 1;
  std::uint16_t virtual_key = 0;
  std::uint16_t scan_code = 0;
  char16_t character = 0;
  std::uint32_t control_keys = 0;
};

// The PC key an event stands for, or none (a key released, a modifier or lock key alone, a
// key the PC keyboard gives nothing for).
std::optional<PcKey> pc_key(const KeyEvent& event);

// The console cells that show PC character bytes: one UTF-16 unit per byte.
std::u16string console_text(std::string_view pc_text);

// The PC character byte of a typed character, or none when the PC set lacks it. Control codes
// stay what they are.
std::optional<std::uint8_t> pc_character(char16_t character);

// The console attribute for painting in these colours; the terminal's own colours are the
// attribute the console had at start-up.
std::uint16_t console_attribute(Colours colours, std::uint16_t start_attribute);

}  // namespace text_screen::console_codes
