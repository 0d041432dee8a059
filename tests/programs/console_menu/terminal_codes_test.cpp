#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal_keys.hpp"
#include "terminal_output.hpp"

namespace {

using text_screen::PcKey;
using text_screen::terminal_keys::decode;
using Outcome = text_screen::terminal_keys::Decoded::Outcome;

constexpr PcKey character(std::uint8_t code) {
  return {code, 0};
}
constexpr PcKey scan(std::uint8_t code) {
  return {0, code};
}

// Decodes all of the input as the keyboard loop does: when a key may go on, the wait for the
// rest runs out.
std::vector<PcKey> keys_of(std::string_view input) {
  std::vector<PcKey> keys;
  while (!input.empty()) {
    auto decoded = decode(input, false);
    if (decoded.outcome == Outcome::need_more) decoded = decode(input, true);
    if (decoded.length == 0) {
      ADD_FAILURE() << "no progress";
      break;
    }
    if (decoded.outcome == Outcome::key) keys.push_back(decoded.key);
    input.remove_prefix(decoded.length);
  }
  return keys;
}

struct KeyCase {
  const char* name;
  std::string input;
  std::vector<PcKey> keys;
};

void PrintTo(const KeyCase& c, std::ostream* out) {
  *out << c.name;
}

std::string case_name(const testing::TestParamInfo<KeyCase>& info) {
  return info.param.name;
}

class KeyDecoding : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyDecoding, GivesThePcKeys) {
  const std::vector<PcKey> keys = keys_of(GetParam().input);
  ASSERT_EQ(keys.size(), GetParam().keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(keys[i].character, GetParam().keys[i].character) << i;
    EXPECT_EQ(keys[i].scan, GetParam().keys[i].scan) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Navigation, KeyDecoding,
    testing::Values(
        KeyCase{"arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {scan(72), scan(80), scan(77), scan(75)}},
        KeyCase{"arrows_application_mode",
                "\x1bOA\x1bOB\x1bOC\x1bOD",
                {scan(72), scan(80), scan(77), scan(75)}},
        KeyCase{"shift_arrows",
                "\x1b[1;2A\x1b[1;2B\x1b[1;2C\x1b[1;2D",
                {scan(72), scan(80), scan(77), scan(75)}},
        KeyCase{"ctrl_arrows",
                "\x1b[1;5A\x1b[1;5B\x1b[1;5C\x1b[1;5D",
                {scan(141), scan(145), scan(116), scan(115)}},
        KeyCase{"alt_arrows",
                "\x1b[1;3A\x1b[1;3B\x1b[1;3C\x1b[1;3D",
                {scan(152), scan(160), scan(157), scan(155)}},
        KeyCase{"ctrl_shift_is_ctrl", "\x1b[1;6A", {scan(141)}},
        KeyCase{"alt_by_escape_in_front", "\x1b\x1b[A\x1b\x1bOB", {scan(152), scan(160)}},
        KeyCase{"rxvt_shift_and_ctrl", "\x1b[a\x1bOd", {scan(72), scan(115)}},
        KeyCase{"home_end",
                "\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
                {scan(71), scan(79), scan(71), scan(79), scan(71), scan(79), scan(71), scan(79)}},
        KeyCase{"home_end_modified",
                "\x1b[1;2H\x1b[1;5H\x1b[1;3F\x1b[4;5~",
                {scan(71), scan(119), scan(159), scan(117)}},
        KeyCase{"editing_keys",
                "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
                {scan(82), scan(83), scan(73), scan(81)}},
        KeyCase{"editing_keys_modified",
                "\x1b[3;2~\x1b[3;5~\x1b[5;5~\x1b[6;3~\x1b[2;3~",
                {scan(83), scan(147), scan(132), scan(161), scan(162)}}),
    case_name);

INSTANTIATE_TEST_SUITE_P(
    FunctionKeys, KeyDecoding,
    testing::Values(
        KeyCase{"f1_to_f4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {scan(59), scan(60), scan(61), scan(62)}},
        KeyCase{"f1_modified",
                "\x1b[1;2P\x1b[1;5P\x1b[1;3P\x1bO2P",
                {scan(84), scan(94), scan(104), scan(84)}},
        KeyCase{"f5_to_f12",
                "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
                {scan(63), scan(64), scan(65), scan(66), scan(67), scan(68), scan(133), scan(134)}},
        KeyCase{
            "f12_modified", "\x1b[24;2~\x1b[24;5~\x1b[24;3~", {scan(136), scan(138), scan(140)}},
        KeyCase{"f10_modified", "\x1b[21;2~\x1b[21;5~\x1b[21;3~", {scan(93), scan(103), scan(113)}},
        KeyCase{"vt220_and_linux_console",
                "\x1b[11~\x1b[14~\x1b[[A\x1b[[E",
                {scan(59), scan(62), scan(59), scan(63)}}),
    case_name);

INSTANTIATE_TEST_SUITE_P(
    CharacterKeys, KeyDecoding,
    testing::Values(KeyCase{"letters_digits_tab",
                            "aZ5\t ",
                            {character('a'), character('Z'), character('5'), character('\t'),
                             character(' ')}},
                    KeyCase{"enter_and_keypad_enter", "\r\x1bOM", {character(13), character(13)}},
                    KeyCase{"backspace", "\x7f\x08", {character(8), character(127)}},
                    KeyCase{"shift_tab", "\x1b[Z", {scan(15)}},
                    KeyCase{"ctrl_space", std::string("\0", 1), {scan(3)}},
                    KeyCase{"alt_letters",
                            "\x1b"
                            "f\x1bQ\x1b"
                            "5",
                            {scan(33), scan(16), scan(124)}},
                    KeyCase{"high_byte", "\xe9", {character(0xe9)}}),
    case_name);

INSTANTIATE_TEST_SUITE_P(
    Escape, KeyDecoding,
    testing::Values(KeyCase{"lone", "\x1b", {character(27)}},
                    KeyCase{"twice", "\x1b\x1b", {character(27), character(27)}},
                    KeyCase{"unknown_with_alt_skipped", "\x1b\x1b[200~x", {character('x')}},
                    KeyCase{"then_punctuation", "\x1b!", {character(27), character('!')}},
                    KeyCase{"unknown_sequences_are_skipped",
                            "\x1b[200~x\x1b[12;40Ry\x1b[I",
                            {character('x'), character('y')}},
                    KeyCase{"cut_short",
                            "\x1b[1;",
                            {character(27), character('['), character('1'), character(';')}}),
    case_name);

TEST(KeyDecoding, WaitsForTheRestOfASequence) {
  for (const char* start :
       {"\x1b", "\x1b[", "\x1b[1", "\x1b[1;5", "\x1bO", "\x1b[[", "\x1b\x1b", "\x1b\x1b["}) {
    EXPECT_EQ(decode(start, false).outcome, Outcome::need_more) << start + 1;
  }
  EXPECT_EQ(decode("", true).outcome, Outcome::need_more);
}

using text_screen::Colours;
using text_screen::terminal_output::Charset;

struct ColourCase {
  Colours colours;
  std::string sgr;
};

class ColourSelection : public testing::TestWithParam<ColourCase> {};

TEST_P(ColourSelection, MapsThePcPaletteOntoTheTerminals) {
  EXPECT_EQ(text_screen::terminal_output::select_colours(GetParam().colours), GetParam().sgr);
}

INSTANTIATE_TEST_SUITE_P(Cases, ColourSelection,
                         testing::Values(ColourCase{{7, true}, "\x1b[0m"},
                                         ColourCase{{7, false}, "\x1b[0;37;40m"},
                                         ColourCase{{112, false}, "\x1b[0;30;47m"},
                                         ColourCase{{0x1E, false}, "\x1b[0;93;44m"},
                                         ColourCase{{0x4C, false}, "\x1b[0;91;41m"},
                                         ColourCase{{0x23, false}, "\x1b[0;36;42m"},
                                         ColourCase{{0x65, false}, "\x1b[0;35;43m"},
                                         ColourCase{{0xF8, false}, "\x1b[0;90;107m"},
                                         ColourCase{{0x9F, false}, "\x1b[0;97;104m"}));

struct TextCase {
  std::string pc_text;
  Charset charset;
  std::string terminal_text;
};

class TextEncoding : public testing::TestWithParam<TextCase> {};

TEST_P(TextEncoding, ShowsThePcCharacters) {
  std::string out;
  text_screen::terminal_output::append_text(out, GetParam().pc_text, GetParam().charset);
  EXPECT_EQ(out, GetParam().terminal_text);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextEncoding,
                         testing::Values(TextCase{"\xDA\xC4\xBF\xB3\xC0\xD9", Charset::utf8,
                                                  "┌─┐│└┘"},
                                         TextCase{"File  ", Charset::utf8, "File  "},
                                         TextCase{"\x82\xE1\x01\x7F\xFE", Charset::utf8, "éß☺⌂■"},
                                         TextCase{"\xDA\xC4\xBF\xB3\xC0\xD9", Charset::line_drawing,
                                                  "\x1b(0lqkxmj\x1b(B"},
                                         TextCase{"a\xB3"
                                                  "b",
                                                  Charset::line_drawing, "a\x1b(0x\x1b(Bb"},
                                         TextCase{"\x82\x01", Charset::line_drawing, "??"}));

}  // namespace
