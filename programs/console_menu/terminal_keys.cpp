#include "terminal_keys.hpp"

#include <algorithm>
#include <array>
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

// Every sequence a terminal sends for a key, as it is sent without modifiers. Modifiers come
// as a parameter (ESC [ 1 ; m X, ESC [ n ; m ~, ESC O m X) and are taken off before the
// look-up.
constexpr std::array key_table = {
    // xterm and its kin, in both cursor-key modes
    KeyRow{"\033[A", up},
    KeyRow{"\033OA", up},
    KeyRow{"\033[B", down},
    KeyRow{"\033OB", down},
    KeyRow{"\033[C", right},
    KeyRow{"\033OC", right},
    KeyRow{"\033[D", left},
    KeyRow{"\033OD", left},
    KeyRow{"\033[H", home},
    KeyRow{"\033OH", home},
    KeyRow{"\033[F", end},
    KeyRow{"\033OF", end},
    // VT220 editing keys (also Home and End on the Linux console, rxvt and PuTTY)
    KeyRow{"\033[1~", home},
    KeyRow{"\033[7~", home},
    KeyRow{"\033[4~", end},
    KeyRow{"\033[8~", end},
    KeyRow{"\033[2~", insert},
    KeyRow{"\033[3~", del},
    KeyRow{"\033[5~", page_up},
    KeyRow{"\033[6~", page_down},
    // function keys; F1 to F4 with modifiers come as ESC [ 1 ; m P and so on
    KeyRow{"\033OP", f1},
    KeyRow{"\033OQ", f2},
    KeyRow{"\033OR", f3},
    KeyRow{"\033OS", f4},
    KeyRow{"\033[P", f1},
    KeyRow{"\033[Q", f2},
    KeyRow{"\033[R", f3},
    KeyRow{"\033[S", f4},
    KeyRow{"\033[11~", f1},
    KeyRow{"\033[12~", f2},
    KeyRow{"\033[13~", f3},
    KeyRow{"\033[14~", f4},
    KeyRow{"\033[15~", f5},
    KeyRow{"\033[17~", f6},
    KeyRow{"\033[18~", f7},
    KeyRow{"\033[19~", f8},
    KeyRow{"\033[20~", f9},
    KeyRow{"\033[21~", f10},
    KeyRow{"\033[23~", f11},
    KeyRow{"\033[24~", f12},
    // Linux console
    KeyRow{"\033[[A", f1},
    KeyRow{"\033[[B", f2},
    KeyRow{"\033[[C", f3},
    KeyRow{"\033[[D", f4},
    KeyRow{"\033[[E", f5},
    // rxvt's own forms for Shift and Ctrl
    KeyRow{"\033[a", fixed(up.shift)},
    KeyRow{"\033[b", fixed(down.shift)},
    KeyRow{"\033[c", fixed(right.shift)},
    KeyRow{"\033[d", fixed(left.shift)},
    KeyRow{"\033Oa", fixed(up.ctrl)},
    KeyRow{"\033Ob", fixed(down.ctrl)},
    KeyRow{"\033Oc", fixed(right.ctrl)},
    KeyRow{"\033Od", fixed(left.ctrl)},
    KeyRow{"\033[7^", fixed(home.ctrl)},
    KeyRow{"\033[8^", fixed(end.ctrl)},
    KeyRow{"\033[5^", fixed(page_up.ctrl)},
    KeyRow{"\033[6^", fixed(page_down.ctrl)},
    KeyRow{"\033[2^", fixed(insert.ctrl)},
    KeyRow{"\033[3^", fixed(del.ctrl)},
    KeyRow{"\033[7$", fixed(home.shift)},
    KeyRow{"\033[8$", fixed(end.shift)},
    KeyRow{"\033[5$", fixed(page_up.shift)},
    KeyRow{"\033[6$", fixed(page_down.shift)},
    KeyRow{"\033[2$", fixed(insert.shift)},
    KeyRow{"\033[3$", fixed(del.shift)},
    // Shift+Tab
    KeyRow{"\033[Z", fixed(scan(15))},
    // the keypad's Enter in application mode gives what the main Enter gives
    KeyRow{"\033OM", fixed(character(13))},
};

// Alt with a key of the main block: the terminal sends ESC and the key's character, the PC
// gives the key's scan code, and Shift does not change it. A row of keys and the code of its
// first key; the codes run on along the row. Other characters after ESC are keys the PC has no
// Alt code for.
struct AltKeys {
  std::string_view keys;
  std::uint8_t first_scan;
};

constexpr std::array alt_table = {
    AltKeys{"1234567890-=", 120},  // digits
    AltKeys{"qwertyuiop[]", 16},   // upper letters
    AltKeys{"asdfghjkl;'`", 30},   // middle letters
    AltKeys{"\\zxcvbnm,./", 43},   // lower letters
    AltKeys{"\x7f", 14},           // Backspace
    AltKeys{"\t", 165},            // Tab
};

constexpr std::uint8_t escape_byte = 0x1B;
constexpr PcKey escape_key = character(27);

// xterm's modifier parameter, less one: 1 Shift, 2 Alt, 4 Ctrl, 8 Meta (taken as Alt).
enum Modifier : unsigned { shift = 1, alt = 2, ctrl = 4, meta = 8 };
constexpr int most_modifier = 16;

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

std::optional<PcKey> look_up_alt(std::uint8_t typed) {
  if (typed >= 'A' && typed <= 'Z') typed = static_cast<std::uint8_t>(typed - 'A' + 'a');
  for (const AltKeys& row : alt_table) {
    const std::size_t at = row.keys.find(static_cast<char>(typed));
    if (at != std::string_view::npos) return scan(static_cast<std::uint8_t>(row.first_scan + at));
  }
  return std::nullopt;
}

// A byte on its own: its character, except where a terminal and a PC disagree.
PcKey single_byte_key(std::uint8_t byte) {
  switch (byte) {
    case 0x7F:  // terminals send DEL for Backspace, a PC BS
      return character(8);
    case 0x08:  // and BS for Ctrl+Backspace, a PC DEL
      return character(127);
    case 0x00:  // Ctrl+Space and Ctrl+2: a key without character on a PC
      return scan(3);
    default:
      return character(byte);
  }
}

bool is_digit(std::uint8_t byte) {
  return byte >= '0' && byte <= '9';
}
bool is_final(std::uint8_t byte) {
  return byte >= 0x40 && byte <= 0x7E;
}

void add_key(std::vector<Event>& events, PcKey key) {
  events.push_back({Event::Kind::key, key, 0, 0});
}

}  // namespace

void Decoder::take(std::string_view bytes, std::vector<Event>& events) {
  for (const char byte : bytes) take_byte(static_cast<std::uint8_t>(byte), events);
}

void Decoder::start_control() {
  state_ = State::control;
  std::fill(std::begin(parameters_), std::end(parameters_), 0);
  parameter_count_ = 0;
  parameter_started_ = false;
  private_marker_ = false;
  intermediate_ = false;
  malformed_ = false;
}

void Decoder::take_byte(std::uint8_t byte, std::vector<Event>& events) {
  switch (state_) {
    case State::ground:
      if (byte == escape_byte) {
        state_ = State::escape;
      } else {
        add_key(events, single_byte_key(byte));
      }
      return;

    case State::escape:
      state_ = State::ground;
      if (byte == '[') {
        start_control();
      } else if (byte == 'O') {
        state_ = State::single_shift;
        modifier_digit_ = 0;
      } else if (byte == escape_byte || byte == '\r' || byte == '\n') {
        // Esc, then a key of its own: another Esc (or its sequence) waits as the first did.
        add_key(events, escape_key);
        if (byte == escape_byte) {
          state_ = State::escape;
        } else {
          add_key(events, single_byte_key(byte));
        }
      } else if (byte == ']') {
        state_ = State::escape_bracket;
      } else if (byte == 'P') {
        state_ = State::escape_p;
      } else if (byte >= 0xC2 && byte <= 0xF4) {
        // Alt with a character beyond ASCII: no PC code, but its bytes go with it.
        state_ = State::alt_utf8;
        bytes_left_ = byte < 0xE0 ? 1 : byte < 0xF0 ? 2 : 3;
      } else if (const auto key = look_up_alt(byte)) {
        add_key(events, *key);
      }
      return;

    case State::escape_bracket:
      if (is_digit(byte)) {
        state_ = State::text_report;
        return;
      }
      add_key(events, *look_up_alt(']'));
      state_ = State::ground;
      take_byte(byte, events);
      return;

    case State::escape_p:
      if (byte >= 0x30 && byte <= 0x3F) {
        state_ = State::text_report;
        return;
      }
      add_key(events, *look_up_alt('p'));
      state_ = State::ground;
      take_byte(byte, events);
      return;

    case State::control:
      if (byte == '[' && parameter_count_ == 0 && !private_marker_ && !intermediate_) {
        state_ = State::linux_function;
      } else if (byte >= 0x30 && byte <= 0x3F) {
        if (intermediate_) {
          malformed_ = true;
        } else if (is_digit(byte)) {
          if (!parameter_started_) {
            parameter_started_ = true;
            if (parameter_count_ == 0) parameter_count_ = 1;
          }
          if (parameter_count_ <= most_parameters) {
            int& value = parameters_[parameter_count_ - 1];
            value = std::min(value * 10 + (byte - '0'), number_limit);
          }
        } else if (byte == ';') {
          if (parameter_count_ == 0) parameter_count_ = 1;
          // Bounded: a paste of separators cannot overflow the count.
          if (parameter_count_ <= most_parameters) ++parameter_count_;
          parameter_started_ = false;
        } else if (byte >= '<' && parameter_count_ == 0 && !private_marker_) {
          private_marker_ = true;
        } else {
          malformed_ = true;
        }
      } else if (byte == '$' && parameter_count_ == 1 && !private_marker_ && !intermediate_) {
        // rxvt ends its Shift forms with '$', which is otherwise an intermediate byte.
        end_control(byte, events);
      } else if (byte >= 0x20 && byte <= 0x2F) {
        intermediate_ = true;
      } else if (is_final(byte)) {
        end_control(byte, events);
      } else {
        // A control character or a byte beyond ASCII cuts the sequence short; it is a key of
        // its own, or the start of the next sequence.
        state_ = State::ground;
        take_byte(byte, events);
      }
      return;

    case State::linux_function:
      state_ = State::ground;
      if (is_final(byte)) {
        if (const auto key = look_up(std::string("\033[[") + static_cast<char>(byte), 0)) {
          add_key(events, *key);
        }
      } else {
        take_byte(byte, events);
      }
      return;

    case State::single_shift:
      if (is_digit(byte) && modifier_digit_ == 0) {
        modifier_digit_ = byte - '0';
        return;
      }
      state_ = State::ground;
      if (is_final(byte)) {
        const unsigned modifiers = modifier_digit_ >= 2 ? modifier_digit_ - 1u : 0u;
        if (const auto key = look_up(std::string("\033O") + static_cast<char>(byte), modifiers)) {
          add_key(events, *key);
        }
      } else {
        take_byte(byte, events);
      }
      return;

    case State::mouse:
      if (--bytes_left_ == 0) state_ = State::ground;
      return;

    case State::alt_utf8:
      if (byte >= 0x80 && byte <= 0xBF) {
        if (--bytes_left_ == 0) state_ = State::ground;
        return;
      }
      state_ = State::ground;
      take_byte(byte, events);
      return;

    case State::text_report:
      if (byte == 0x07) {
        state_ = State::ground;
      } else if (byte == escape_byte) {
        state_ = State::text_report_escape;
      }
      return;

    case State::text_report_escape:
      if (byte == '\\') {
        state_ = State::ground;
        return;
      }
      // Not the string's end: the ESC begins whatever comes next.
      state_ = State::escape;
      take_byte(byte, events);
      return;
  }
}

void Decoder::end_control(std::uint8_t final_byte, std::vector<Event>& events) {
  state_ = State::ground;
  if (private_marker_ || intermediate_ || malformed_ || parameter_count_ > most_parameters) {
    return;
  }
  // X10 mouse report: ESC [ M and three bytes of button and position, any values.
  if (final_byte == 'M' && parameter_count_ == 0) {
    state_ = State::mouse;
    bytes_left_ = 3;
    return;
  }
  if (final_byte == 'R' && parameter_count_ == 2 && expecting_report_ && parameters_[0] > 0 &&
      parameters_[1] > 0) {
    expecting_report_ = false;
    events.push_back({Event::Kind::cursor_report, {}, parameters_[0], parameters_[1]});
    return;
  }
  const bool numbered = final_byte == '~' || final_byte == '^' || final_byte == '$';
  const int number = parameter_count_ >= 1 ? parameters_[0] : 0;
  const int modifier = parameter_count_ >= 2 && parameters_[1] != 0 ? parameters_[1] : 1;
  if (modifier > most_modifier) return;
  std::string sequence = "\033[";
  if (numbered) {
    if (number == 0) return;
    sequence += std::to_string(number);
  } else if (number > 1) {
    // A letter key carries no number but 1, the place holder in front of its modifier.
    return;
  }
  sequence += static_cast<char>(final_byte);
  if (const auto key = look_up(sequence, static_cast<unsigned>(modifier - 1))) {
    add_key(events, *key);
  }
}

void Decoder::time_out(std::vector<Event>& events) {
  const State was = state_;
  state_ = State::ground;
  switch (was) {
    case State::escape:
      add_key(events, escape_key);
      return;
    case State::escape_bracket:
      add_key(events, *look_up_alt(']'));
      return;
    case State::escape_p:
      add_key(events, *look_up_alt('p'));
      return;
    case State::control:
      // ESC [ alone is Alt with '['; anything longer was a sequence cut short.
      if (parameter_count_ == 0 && !private_marker_ && !intermediate_) {
        add_key(events, *look_up_alt('['));
      }
      return;
    case State::single_shift:
      if (modifier_digit_ == 0) add_key(events, *look_up_alt('o'));
      return;
    default:
      return;
  }
}

}  // namespace text_screen::terminal_keys
