// The Windows console's key events, cells and attributes in PC terms.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console_codes.hpp"

namespace {

using text_screen::Colours;
using text_screen::PcKey;
using namespace text_screen::console_codes;

// Checks the console_codes conversions against fixed tables, with no console involved. A key event
// goes through pc_key, which gives a PC key or nothing; text goes through console_text and typed
// characters come back through pc_character; a colour pair becomes one attribute through
// console_attribute. The key cases are rows of one parameterized test, built by the small helpers
// below, and the other conversions have plain tests. No test leaves state for another.
constexpr std::uint32_t left_alt = state::left_alt, right_alt = state::right_alt,
                        ctrl = state::left_ctrl, shift = state::shift,
                        enhanced = state::enhanced_key;

// Builds a key-down event. Rows about a key being released write the same aggregate by hand with
// false first, because this helper always sets true.
KeyEvent pressed(std::uint16_t virtual_key, std::uint16_t scan_code, char16_t character,
                 std::uint32_t control_keys = 0) {
  return {true, 1, virtual_key, scan_code, character, control_keys};
}

struct KeyCase {
  // Also becomes the suffix of the test's name, so it must be unique and hold only letters, digits
  // and underscores.
  const char* name;
  KeyEvent event;
  // Empty when the event must give no key at all, which differs from a key whose two codes are
  // given.
  std::optional<PcKey> key;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in KeyCase's namespace;
// without it a failure would print the raw bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* out) {
  *out << c.name;
}

// An expected key carries one code and leaves the other 0: this one for characters, scan for keys
// that have none.
constexpr PcKey character(std::uint8_t code) {
  return {code, 0};
}
constexpr PcKey scan(std::uint8_t code) {
  return {0, code};
}

class KeyEvents : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyEvents, GiveThePcKey) {
  const std::optional<PcKey> key = pc_key(GetParam().event);
  // An assertion rather than an expectation: on a mismatch the test stops here, before
  // GetParam().key is dereferenced while empty.
  ASSERT_EQ(key.has_value(), GetParam().key.has_value());
  if (key) {
    EXPECT_EQ(key->character, GetParam().key->character);
    EXPECT_EQ(key->scan, GetParam().key->scan);
  }
}

// The expected scan is often the event's own scan code in decimal: Up is 0x48, so 72, and Alt+A is
// 0x1E, so 30. Modifiers can replace it: Ctrl+Up gives 141, and Alt+1 gives 120 although its scan
// code is 2. The enhanced flag matters with Alt: Alt+Down with it gives 160, while a keypad arrow
// without it gives nothing. Right Alt with Ctrl keeps the character '@'. A release gives nothing,
// except that of Alt carrying a composed character.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyEvents,
    testing::Values(
        // the menu's keys
        KeyCase{"enter", pressed(key::enter, 0x1C, u'\r'), character(13)},
        KeyCase{"keypad_enter", pressed(key::enter, 0x1C, u'\r', enhanced), character(13)},
        KeyCase{"escape", pressed(key::escape, 0x01, 0x1B), character(27)},
        KeyCase{"escape_without_its_character", pressed(key::escape, 0x01, 0), character(27)},
        KeyCase{"up", pressed(key::up, 0x48, 0, enhanced), scan(72)},
        KeyCase{"down", pressed(key::down, 0x50, 0, enhanced), scan(80)},
        KeyCase{"left", pressed(key::left, 0x4B, 0, enhanced), scan(75)},
        KeyCase{"right", pressed(key::right, 0x4D, 0, enhanced), scan(77)},
        KeyCase{"home", pressed(key::home, 0x47, 0, enhanced), scan(71)},
        KeyCase{"end", pressed(key::end, 0x4F, 0, enhanced), scan(79)},
        KeyCase{"keypad_up_without_num_lock", pressed(key::up, 0x48, 0), scan(72)},
        KeyCase{"keypad_end_without_num_lock", pressed(key::end, 0x4F, 0), scan(79)},
        // modifiers
        KeyCase{"shift_up", pressed(key::up, 0x48, 0, enhanced | shift), scan(72)},
        KeyCase{"shift_end", pressed(key::end, 0x4F, 0, enhanced | shift), scan(79)},
        KeyCase{"ctrl_up", pressed(key::up, 0x48, 0, enhanced | ctrl), scan(141)},
        KeyCase{"ctrl_left", pressed(key::left, 0x4B, 0, enhanced | ctrl), scan(115)},
        KeyCase{"ctrl_home", pressed(key::home, 0x47, 0, enhanced | ctrl), scan(119)},
        KeyCase{"ctrl_shift_down", pressed(key::down, 0x50, 0, enhanced | ctrl | shift), scan(145)},
        KeyCase{"alt_down", pressed(key::down, 0x50, 0, enhanced | left_alt), scan(160)},
        KeyCase{"alt_end", pressed(key::end, 0x4F, 0, enhanced | right_alt), scan(159)},
        KeyCase{"alt_keypad_arrow_composes", pressed(key::up, 0x48, 0, left_alt), std::nullopt},
        KeyCase{"f1", pressed(key::f1, 0x3B, 0), scan(59)},
        KeyCase{"shift_f1", pressed(key::f1, 0x3B, 0, shift), scan(84)},
        KeyCase{"alt_f4", pressed(key::f1 + 3, 0x3E, 0, left_alt), scan(107)},
        KeyCase{"ctrl_f12", pressed(key::f12, 0x58, 0, ctrl), scan(138)},
        KeyCase{"page_down", pressed(key::page_down, 0x51, 0, enhanced), scan(81)},
        KeyCase{"delete", pressed(key::del, 0x53, 0, enhanced), scan(83)},
        // character keys
        KeyCase{"letter", pressed(0x41, 0x1E, u'a'), character('a')},
        KeyCase{"capital", pressed(0x41, 0x1E, u'A', shift), character('A')},
        KeyCase{"ctrl_letter", pressed(0x41, 0x1E, 0x01, ctrl), character(1)},
        KeyCase{"alt_letter", pressed(0x41, 0x1E, u'a', left_alt), scan(30)},
        KeyCase{"alt_digit", pressed(0x31, 0x02, u'1', left_alt), scan(120)},
        KeyCase{"alt_equals", pressed(0xBB, 0x0D, u'=', left_alt), scan(131)},
        KeyCase{"alt_graph_character", pressed(0x51, 0x10, u'@', right_alt | ctrl), character('@')},
        KeyCase{"tab", pressed(key::tab, 0x0F, u'\t'), character(9)},
        KeyCase{"shift_tab", pressed(key::tab, 0x0F, u'\t', shift), scan(15)},
        KeyCase{"backspace", pressed(key::back, 0x0E, 0x08), character(8)},
        KeyCase{"alt_backspace", pressed(key::back, 0x0E, 0x08, left_alt), scan(14)},
        KeyCase{"ctrl_2", pressed(0x32, 0x03, 0, ctrl), scan(3)},
        KeyCase{"e_acute", pressed(0x45, 0x12, u'é'), character(130)},
        KeyCase{"not_in_the_pc_set", pressed(0x45, 0x12, u'€'), std::nullopt},
        // nothing
        KeyCase{"released", {false, 1, key::down, 0x50, 0, enhanced}, std::nullopt},
        KeyCase{"shift_alone", pressed(key::shift, 0x2A, 0, shift), std::nullopt},
        KeyCase{"ctrl_alone", pressed(key::control, 0x1D, 0, ctrl), std::nullopt},
        KeyCase{"alt_alone", pressed(key::alt, 0x38, 0, left_alt), std::nullopt},
        KeyCase{"caps_lock", pressed(key::caps_lock, 0x3A, 0), std::nullopt},
        KeyCase{"num_lock", pressed(key::num_lock, 0x45, 0, enhanced), std::nullopt},
        KeyCase{"windows_key", pressed(key::left_windows, 0x5B, 0, enhanced), std::nullopt},
        KeyCase{"ctrl_digit_without_character", pressed(0x31, 0x02, 0, ctrl), std::nullopt},
        KeyCase{
            "alt_keypad_composed_on_release", {false, 1, key::alt, 0x38, u'é', 0}, character(130)}),
    [](const testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

TEST(ConsoleText, FrameBytesAreTheBoxDrawingShapes) {
  EXPECT_EQ(console_text("\xDA\xC4\xBF\xB3\xC0\xD9"), u"┌─┐│└┘");
  EXPECT_EQ(console_text("File  "), u"File  ");
  // The low byte 0x01 and 0x7F have shapes too, rather than acting as controls. The no-break space
  // is written as an escape because it would look like an ordinary space.
  EXPECT_EQ(console_text(std::string("\x01\x7F\xFF", 3)), u"☺⌂\u00A0");
}

TEST(ConsoleText, TypedCharactersComeBackAsTheirBytes) {
  // An int counter, since an unsigned char would wrap to 0 and never reach 0x100. The round trip
  // holds only if the upper 128 bytes map to distinct characters.
  for (int byte = 0x80; byte < 0x100; ++byte) {
    const std::string pc(1, static_cast<char>(byte));
    EXPECT_EQ(pc_character(console_text(pc).front()), byte) << byte;
  }
  EXPECT_EQ(pc_character(u'\r'), 13);
}

TEST(ConsoleAttribute, ProgramsAttributeOrTheOneFoundAtStartUp) {
  EXPECT_EQ(console_attribute(Colours{112, false}, 0x1E), 112);
  EXPECT_EQ(console_attribute(Colours{7, false}, 0x1E), 7);
  // Same colour value as the line above, so the flag alone selects the start-up attribute.
  EXPECT_EQ(console_attribute(Colours{7, true}, 0x1E), 0x1E);
}

}  // namespace
