/*
 * Translates in both directions between Windows console values and PC ones. A table of 256 UTF-16
 * shapes, filled at first use from the UTF-8 that append_text yields, serves output and input
 * alike: console_text indexes it by byte, and pc_character searches it backwards from shape to
 * byte. pc_key sorts key events by virtual key first and turns to the typed character only for
 * what is left. Apart from that table, which stays unchanged once built, nothing is remembered
 * between calls, so results depend on the arguments alone.
 */
#include "console_codes.hpp"

#include <array>

#include "terminal_output.hpp"

namespace text_screen::console_codes {

namespace {

// Character 0 marks a key without a character; read_key then delivers the 0 first and this code at
// its next call.
constexpr PcKey scan(std::uint8_t code) {
  return {0, code};
}

// A key's codes alone and with each modifier; Alt wins over Ctrl, Ctrl over Shift.
struct KeyCodes {
  std::uint16_t virtual_key;
  std::uint8_t plain, shift, ctrl, alt;
};

// Keys without a character. Shift leaves the navigation keys as they are.
constexpr std::array key_table = {
    KeyCodes{key::up, 72, 72, 141, 152},        KeyCodes{key::down, 80, 80, 145, 160},
    KeyCodes{key::right, 77, 77, 116, 157},     KeyCodes{key::left, 75, 75, 115, 155},
    KeyCodes{key::home, 71, 71, 119, 151},      KeyCodes{key::end, 79, 79, 117, 159},
    KeyCodes{key::page_up, 73, 73, 132, 153},   KeyCodes{key::page_down, 81, 81, 118, 161},
    KeyCodes{key::insert, 82, 82, 146, 162},    KeyCodes{key::del, 83, 83, 147, 163},
    KeyCodes{key::f1, 59, 84, 94, 104},         KeyCodes{key::f1 + 1, 60, 85, 95, 105},
    KeyCodes{key::f1 + 2, 61, 86, 96, 106},     KeyCodes{key::f1 + 3, 62, 87, 97, 107},
    KeyCodes{key::f1 + 4, 63, 88, 98, 108},     KeyCodes{key::f1 + 5, 64, 89, 99, 109},
    KeyCodes{key::f1 + 6, 65, 90, 100, 110},    KeyCodes{key::f1 + 7, 66, 91, 101, 111},
    KeyCodes{key::f1 + 8, 67, 92, 102, 112},    KeyCodes{key::f1 + 9, 68, 93, 103, 113},
    KeyCodes{key::f1 + 10, 133, 135, 137, 139}, KeyCodes{key::f12, 134, 136, 138, 140},
};

bool is_modifier_or_lock(std::uint16_t virtual_key) {
  switch (virtual_key) {
    case key::shift:
    case key::control:
    case key::alt:
    case key::caps_lock:
    case key::num_lock:
    case key::scroll_lock:
    case key::left_windows:
    case key::right_windows:
    case key::applications:
    case key::pause:
      return true;
    default:
      // The range 0xA0 to 0xA5 holds the separate left and right codes of Shift, Ctrl and Alt.
      return virtual_key >= key::left_shift && virtual_key <= key::right_alt;
  }
}

// Expects whole, well-formed sequences of at most three bytes, as it reads the following bytes
// unchecked. For example E2 94 80 gives 0x2000 | 0x500 | 0 = 0x2500.
void append_utf16(std::u16string& out, std::string_view utf8) {
  std::size_t at = 0;
  while (at < utf8.size()) {
    const auto lead = static_cast<std::uint8_t>(utf8[at]);
    auto next = [&](std::size_t i) { return static_cast<std::uint8_t>(utf8[at + i]) & 0x3F; };
    if (lead < 0x80) {
      out += static_cast<char16_t>(lead);
      at += 1;
    } else if (lead < 0xE0) {
      out += static_cast<char16_t>(((lead & 0x1F) << 6) | next(1));
      at += 2;
    } else {
      out += static_cast<char16_t>(((lead & 0x0F) << 12) | (next(1) << 6) | next(2));
      at += 3;
    }
  }
}

char16_t shape_of(std::uint8_t byte) {
  std::string utf8;
  const char pc = static_cast<char>(byte);
  terminal_output::append_text(utf8, std::string_view(&pc, 1), terminal_output::Charset::utf8);
  std::u16string shape;
  append_utf16(shape, utf8);
  // Exactly one unit per byte keeps console_text's cells aligned with the columns of the text.
  return shape.empty() ? u'?' : shape.front();
}

const std::array<char16_t, 256>& shapes() {
  static const std::array<char16_t, 256> table = [] {
    std::array<char16_t, 256> result{};
    for (int byte = 0; byte < 256; ++byte) result[byte] = shape_of(static_cast<std::uint8_t>(byte));
    return result;
  }();
  return table;
}

}  // namespace

// The order of the tests matters: keys in the table, Tab and Esc are settled by virtual key,
// before an absent or ambiguous character could decide.
std::optional<PcKey> pc_key(const KeyEvent& event) {
  const bool alt = (event.control_keys & (state::left_alt | state::right_alt)) != 0;
  const bool ctrl = (event.control_keys & (state::left_ctrl | state::right_ctrl)) != 0;
  const bool shift = (event.control_keys & state::shift) != 0;
  // Main-block keys lack the enhanced bit too, so this flag tells something only for keys that
  // exist twice, such as the arrows and Enter.
  const bool keypad = (event.control_keys & state::enhanced_key) == 0;

  // A character composed with Alt and the keypad's digits arrives as Alt is let go.
  if (!event.key_down) {
    // An ordinary release of Alt carries character 0 and gives no key.
    if (event.virtual_key == key::alt && event.character != 0) {
      if (const auto byte = pc_character(event.character)) return PcKey{*byte, 0};
    }
    return std::nullopt;
  }
  if (is_modifier_or_lock(event.virtual_key)) return std::nullopt;

  for (const KeyCodes& codes : key_table) {
    if (codes.virtual_key != event.virtual_key) continue;
    // With Alt the keypad composes characters; only the separate keys give codes.
    const bool is_function_key = event.virtual_key >= key::f1 && event.virtual_key <= key::f12;
    if (alt && keypad && !is_function_key) return std::nullopt;
    if (alt) return scan(codes.alt);
    if (ctrl) return scan(codes.ctrl);
    if (shift) return scan(codes.shift);
    return scan(codes.plain);
  }

  if (event.virtual_key == key::tab) {
    if (alt) return scan(165);
    if (ctrl) return scan(148);
    if (shift) return scan(15);
    return PcKey{'\t', 0};
  }
  // Some consoles leave Esc's character out.
  if (event.virtual_key == key::escape) return alt ? scan(1) : PcKey{27, 0};
  // Ctrl with 2 gives the NUL character, which the PC keyboard sends as a key of its own.
  if (event.virtual_key == key::digit_2 && ctrl && !alt) return scan(3);

  if (event.character == 0) return std::nullopt;
  // Right Alt with Ctrl is AltGr: the character it makes is the key.
  const bool alt_graph = alt && ctrl;
  if (alt && !alt_graph) {
    if (event.virtual_key == key::enter && !keypad) return scan(166);
    // The top row's digits, minus and equals have codes of their own with Alt.
    if (event.scan_code >= 2 && event.scan_code <= 13) {
      // Scan codes 2 to 13 become 120 to 131, so Alt+1, with scan code 2, gives 120.
      return scan(static_cast<std::uint8_t>(event.scan_code + 118));
    }
    // Scan 0 would make the pair 0, 0, for which read_key announces no second code; above 0xFF the
    // cast would cut the value.
    if (event.scan_code == 0 || event.scan_code > 0xFF) return std::nullopt;
    return scan(static_cast<std::uint8_t>(event.scan_code));
  }
  // Ctrl+L comes through here as character 12, which read_key takes as its repaint key.
  if (const auto byte = pc_character(event.character)) return PcKey{*byte, 0};
  return std::nullopt;
}

std::u16string console_text(std::string_view pc_text) {
  std::u16string cells;
  cells.reserve(pc_text.size());
  for (const char byte : pc_text) cells += shapes()[static_cast<std::uint8_t>(byte)];
  return cells;
}

std::optional<std::uint8_t> pc_character(char16_t character) {
  if (character < 0x80) return static_cast<std::uint8_t>(character);
  // Starting at 0x80 leaves out the shapes of the low bytes; if two bytes shared a shape, the
  // lower would win.
  for (int byte = 0x80; byte < 256; ++byte) {
    if (shapes()[byte] == character) return static_cast<std::uint8_t>(byte);
  }
  return std::nullopt;
}

std::uint16_t console_attribute(Colours colours, std::uint16_t start_attribute) {
  // A PC attribute needs no conversion, as the console uses the same bits: 0x1F is bright white on
  // blue in both.
  return colours.terminal_default ? start_attribute : colours.attribute;
}

}  // namespace text_screen::console_codes
