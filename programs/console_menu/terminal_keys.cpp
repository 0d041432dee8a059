#include "terminal_keys.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace text_screen::terminal_keys {

namespace {

constexpr PcKey character(std::uint8_t code) {
  return {code, 0};
}
constexpr PcKey scan(std::uint8_t code) {
  return {0, code};
}

// What a key gives alone and with each modifier (Alt before Ctrl before Shift when several
// are held).
struct KeyCodes {
  PcKey plain, shift, ctrl, alt;
};

// Shift leaves the navigation keys as they are.
constexpr KeyCodes navigation(std::uint8_t plain, std::uint8_t ctrl, std::uint8_t alt) {
  return {scan(plain), scan(plain), scan(ctrl), scan(alt)};
}
constexpr KeyCodes function(std::uint8_t plain, std::uint8_t shift, std::uint8_t ctrl,
                            std::uint8_t alt) {
  return {scan(plain), scan(shift), scan(ctrl), scan(alt)};
}
// A sequence that already carries its modifier.
constexpr KeyCodes fixed(PcKey key) {
  return {key, key, key, key};
}

constexpr KeyCodes up = navigation(72, 141, 152);
constexpr KeyCodes down = navigation(80, 145, 160);
constexpr KeyCodes right = navigation(77, 116, 157);
constexpr KeyCodes left = navigation(75, 115, 155);
constexpr KeyCodes home = navigation(71, 119, 151);
constexpr KeyCodes end = navigation(79, 117, 159);
constexpr KeyCodes page_up = navigation(73, 132, 153);
constexpr KeyCodes page_down = navigation(81, 118, 161);
constexpr KeyCodes insert = navigation(82, 146, 162);
constexpr KeyCodes del = navigation(83, 147, 163);
constexpr KeyCodes f1 = function(59, 84, 94, 104);
constexpr KeyCodes f2 = function(60, 85, 95, 105);
constexpr KeyCodes f3 = function(61, 86, 96, 106);
constexpr KeyCodes f4 = function(62, 87, 97, 107);
constexpr KeyCodes f5 = function(63, 88, 98, 108);
constexpr KeyCodes f6 = function(64, 89, 99, 109);
constexpr KeyCodes f7 = function(65, 90, 100, 110);
constexpr KeyCodes f8 = function(66, 91, 101, 111);
constexpr KeyCodes f9 = function(67, 92, 102, 112);
constexpr KeyCodes f10 = function(68, 93, 103, 113);
constexpr KeyCodes f11 = function(133, 135, 137, 139);
constexpr KeyCodes f12 = function(134, 136, 138, 140);

struct KeyRow {
  std::string_view sequence;
  KeyCodes codes;
};

using namespace std::string_view_literals;

// Every sequence a terminal sends for a key, as it is sent without modifiers. Modifiers come
// as a parameter (ESC [ 1 ; m X, ESC [ n ; m ~, ESC O m X) or as an ESC in front, and are taken
// off before the look-up.
constexpr std::array key_table = {
    // xterm and its kin, in both cursor-key modes
    KeyRow{"\x1b[A", up},
    KeyRow{"\x1bOA", up},
    KeyRow{"\x1b[B", down},
    KeyRow{"\x1bOB", down},
    KeyRow{"\x1b[C", right},
    KeyRow{"\x1bOC", right},
    KeyRow{"\x1b[D", left},
    KeyRow{"\x1bOD", left},
    KeyRow{"\x1b[H", home},
    KeyRow{"\x1bOH", home},
    KeyRow{"\x1b[F", end},
    KeyRow{"\x1bOF", end},
    // VT220 editing keys (also Home and End on the Linux console, rxvt and PuTTY)
    KeyRow{"\x1b[1~", home},
    KeyRow{"\x1b[7~", home},
    KeyRow{"\x1b[4~", end},
    KeyRow{"\x1b[8~", end},
    KeyRow{"\x1b[2~", insert},
    KeyRow{"\x1b[3~", del},
    KeyRow{"\x1b[5~", page_up},
    KeyRow{"\x1b[6~", page_down},
    // function keys
    KeyRow{"\x1bOP", f1},
    KeyRow{"\x1bOQ", f2},
    KeyRow{"\x1bOR", f3},
    KeyRow{"\x1bOS", f4},
    KeyRow{"\x1b[11~", f1},
    KeyRow{"\x1b[12~", f2},
    KeyRow{"\x1b[13~", f3},
    KeyRow{"\x1b[14~", f4},
    KeyRow{"\x1b[15~", f5},
    KeyRow{"\x1b[17~", f6},
    KeyRow{"\x1b[18~", f7},
    KeyRow{"\x1b[19~", f8},
    KeyRow{"\x1b[20~", f9},
    KeyRow{"\x1b[21~", f10},
    KeyRow{"\x1b[23~", f11},
    KeyRow{"\x1b[24~", f12},
    // Linux console
    KeyRow{"\x1b[[A", f1},
    KeyRow{"\x1b[[B", f2},
    KeyRow{"\x1b[[C", f3},
    KeyRow{"\x1b[[D", f4},
    KeyRow{"\x1b[[E", f5},
    // rxvt's own forms for Shift and Ctrl
    KeyRow{"\x1b[a", fixed(up.shift)},
    KeyRow{"\x1b[b", fixed(down.shift)},
    KeyRow{"\x1b[c", fixed(right.shift)},
    KeyRow{"\x1b[d", fixed(left.shift)},
    KeyRow{"\x1bOa", fixed(up.ctrl)},
    KeyRow{"\x1bOb", fixed(down.ctrl)},
    KeyRow{"\x1bOc", fixed(right.ctrl)},
    KeyRow{"\x1bOd", fixed(left.ctrl)},
    KeyRow{"\x1b[7^", fixed(home.ctrl)},
    KeyRow{"\x1b[8^", fixed(end.ctrl)},
    KeyRow{"\x1b[5^", fixed(page_up.ctrl)},
    KeyRow{"\x1b[6^", fixed(page_down.ctrl)},
    KeyRow{"\x1b[2^", fixed(insert.ctrl)},
    KeyRow{"\x1b[3^", fixed(del.ctrl)},
    KeyRow{"\x1b[7$", fixed(home.shift)},
    KeyRow{"\x1b[8$", fixed(end.shift)},
    KeyRow{"\x1b[5$", fixed(page_up.shift)},
    KeyRow{"\x1b[6$", fixed(page_down.shift)},
    KeyRow{"\x1b[2$", fixed(insert.shift)},
    KeyRow{"\x1b[3$", fixed(del.shift)},
    // Shift+Tab
    KeyRow{"\x1b[Z", fixed(scan(15))},
    // the keypad's Enter in application mode gives what the main Enter gives
    KeyRow{"\x1bOM", fixed(character(13))},
    // Backspace: terminals send DEL for it and BS with Ctrl, a PC the other way round
    KeyRow{"\x7f", {character(8), character(8), character(127), scan(14)}},
    KeyRow{"\x08", fixed(character(127))},
    // Ctrl+Space and Ctrl+2 give the NUL byte, which a PC gives as a key without character
    KeyRow{"\0"sv, fixed(scan(3))},
    // Alt with a character key: ESC in front of the character; the PC gives the key's scan code
    KeyRow{"\x1b"
           "1",
           fixed(scan(120))},
    KeyRow{"\x1b"
           "2",
           fixed(scan(121))},
    KeyRow{"\x1b"
           "3",
           fixed(scan(122))},
    KeyRow{"\x1b"
           "4",
           fixed(scan(123))},
    KeyRow{"\x1b"
           "5",
           fixed(scan(124))},
    KeyRow{"\x1b"
           "6",
           fixed(scan(125))},
    KeyRow{"\x1b"
           "7",
           fixed(scan(126))},
    KeyRow{"\x1b"
           "8",
           fixed(scan(127))},
    KeyRow{"\x1b"
           "9",
           fixed(scan(128))},
    KeyRow{"\x1b"
           "0",
           fixed(scan(129))},
    KeyRow{"\x1b-", fixed(scan(130))},
    KeyRow{"\x1b=", fixed(scan(131))},
    KeyRow{"\x1bq", fixed(scan(16))},
    KeyRow{"\x1bw", fixed(scan(17))},
    KeyRow{"\x1b"
           "e",
           fixed(scan(18))},
    KeyRow{"\x1br", fixed(scan(19))},
    KeyRow{"\x1bt", fixed(scan(20))},
    KeyRow{"\x1by", fixed(scan(21))},
    KeyRow{"\x1bu", fixed(scan(22))},
    KeyRow{"\x1bi", fixed(scan(23))},
    KeyRow{"\x1bo", fixed(scan(24))},
    KeyRow{"\x1bp", fixed(scan(25))},
    KeyRow{"\x1b"
           "a",
           fixed(scan(30))},
    KeyRow{"\x1bs", fixed(scan(31))},
    KeyRow{"\x1b"
           "d",
           fixed(scan(32))},
    KeyRow{"\x1b"
           "f",
           fixed(scan(33))},
    KeyRow{"\x1bg", fixed(scan(34))},
    KeyRow{"\x1bh", fixed(scan(35))},
    KeyRow{"\x1bj", fixed(scan(36))},
    KeyRow{"\x1bk", fixed(scan(37))},
    KeyRow{"\x1bl", fixed(scan(38))},
    KeyRow{"\x1bz", fixed(scan(44))},
    KeyRow{"\x1bx", fixed(scan(45))},
    KeyRow{"\x1b"
           "c",
           fixed(scan(46))},
    KeyRow{"\x1bv", fixed(scan(47))},
    KeyRow{"\x1b"
           "b",
           fixed(scan(48))},
    KeyRow{"\x1bn", fixed(scan(49))},
    KeyRow{"\x1bm", fixed(scan(50))},
    KeyRow{"\x1b\r", fixed(scan(28))},
    KeyRow{"\x1b\x7f", fixed(scan(14))},
    KeyRow{"\x1b\t", fixed(scan(165))},
};

// xterm's modifier parameter, less one: 1 Shift, 2 Alt, 4 Ctrl, 8 Meta (taken as Alt).
enum Modifier : unsigned { shift = 1, alt = 2, ctrl = 4, meta = 8 };

std::optional<PcKey> look_up(std::string_view sequence, unsigned modifiers) {
  for (const KeyRow& row : key_table) {
    if (row.sequence != sequence) continue;
    if ((modifiers & (alt | meta)) != 0) return row.codes.alt;
    if ((modifiers & ctrl) != 0) return row.codes.ctrl;
    if ((modifiers & shift) != 0) return row.codes.shift;
    return row.codes.plain;
  }
  return std::nullopt;
}

bool is_digit(char byte) {
  return byte >= '0' && byte <= '9';
}

// A control sequence ESC [ ... or ESC O ...: its length, the unmodified form and the modifiers.
struct Sequence {
  std::size_t length = 0;  // 0: incomplete
  std::string base;
  unsigned modifiers = 0;
};

Sequence parse_csi(std::string_view input) {
  // ESC [ [ X: the Linux console's function keys
  if (input.size() >= 3 && input[2] == '[') {
    if (input.size() < 4) return {};
    return {4, std::string(input.substr(0, 4)), 0};
  }
  std::size_t at = 2;
  while (at < input.size() && input[at] >= 0x30 && input[at] <= 0x3F) ++at;
  const std::size_t parameters_end = at;
  while (at < input.size() && input[at] >= 0x20 && input[at] <= 0x2F) ++at;
  if (at >= input.size()) return {};
  const char final_byte = input[at];
  if (final_byte < 0x40 || final_byte > 0x7E) {
    // Not a well-formed sequence: take ESC [ as far as here and let nothing stand for it.
    return {at, {}, 0};
  }
  const std::string_view parameters = input.substr(2, parameters_end - 2);
  const std::string_view intermediates = input.substr(parameters_end, at - parameters_end);
  Sequence sequence{at + 1, {}, 0};
  std::string_view number = parameters;
  if (const std::size_t separator = parameters.find(';'); separator != std::string_view::npos) {
    number = parameters.substr(0, separator);
    unsigned value = 0;
    for (char byte : parameters.substr(separator + 1)) {
      if (!is_digit(byte)) break;
      value = value * 10 + static_cast<unsigned>(byte - '0');
    }
    if (value >= 1) sequence.modifiers = value - 1;
    // A letter key with modifiers is sent as ESC [ 1 ; m X.
    if (number == "1" && final_byte != '~') number = {};
  }
  sequence.base = "\x1b[";
  sequence.base += number;
  sequence.base += intermediates;
  sequence.base += final_byte;
  // F1 to F4 with modifiers arrive as ESC [ 1 ; m P, unmodified they are ESC O P.
  if (number.empty() && !look_up(sequence.base, 0))
    sequence.base = std::string("\x1bO") + final_byte;
  return sequence;
}

Sequence parse_ss3(std::string_view input) {
  std::size_t at = 2;
  unsigned modifier = 0;
  if (at < input.size() && is_digit(input[at])) modifier = static_cast<unsigned>(input[at++] - '0');
  if (at >= input.size()) return {};
  Sequence sequence{at + 1, std::string("\x1bO") + input[at], 0};
  if (modifier >= 1) sequence.modifiers = modifier - 1;
  return sequence;
}

Decoded lone_escape() {
  return {Decoded::Outcome::key, 1, character(27)};
}

Decoded decode_escape(std::string_view input, bool complete) {
  if (input.size() == 1) return complete ? lone_escape() : Decoded{};
  const char second = input[1];
  if (second == '[' || second == 'O') {
    const Sequence sequence = second == '[' ? parse_csi(input) : parse_ss3(input);
    if (sequence.length == 0) {
      if (!complete) return {};
      // Only part of a sequence came: ESC O and ESC [ alone are Alt with O or [.
      if (input.size() == 2) return {Decoded::Outcome::key, 2, scan(second == 'O' ? 24 : 26)};
      return lone_escape();
    }
    if (const auto key = look_up(sequence.base, sequence.modifiers)) {
      return {Decoded::Outcome::key, sequence.length, *key};
    }
    return {Decoded::Outcome::ignored, sequence.length, {}};
  }
  if (second == '\x1b') {
    // ESC in front of a sequence: the key with Alt (rxvt, and xterm with metaSendsEscape).
    if (input.size() == 2) return complete ? lone_escape() : Decoded{};
    if (input[2] != '[' && input[2] != 'O') return lone_escape();
    const std::string_view rest = input.substr(1);
    const Sequence sequence = rest[1] == '[' ? parse_csi(rest) : parse_ss3(rest);
    if (sequence.length == 0) return complete ? lone_escape() : Decoded{};
    if (const auto key = look_up(sequence.base, sequence.modifiers | alt)) {
      return {Decoded::Outcome::key, sequence.length + 1, *key};
    }
    return {Decoded::Outcome::ignored, sequence.length + 1, {}};
  }
  // Alt with a character key; Shift does not change the code.
  char typed = second;
  if (typed >= 'A' && typed <= 'Z') typed = static_cast<char>(typed - 'A' + 'a');
  if (const auto key = look_up(std::string("\x1b") + typed, 0)) {
    return {Decoded::Outcome::key, 2, *key};
  }
  return lone_escape();
}

}  // namespace

Decoded decode(std::string_view input, bool complete) {
  if (input.empty()) return {};
  if (input[0] == '\x1b') return decode_escape(input, complete);
  if (const auto key = look_up(input.substr(0, 1), 0)) return {Decoded::Outcome::key, 1, *key};
  return {Decoded::Outcome::key, 1, character(static_cast<std::uint8_t>(input[0]))};
}

}  // namespace text_screen::terminal_keys
