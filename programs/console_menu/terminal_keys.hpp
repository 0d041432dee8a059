#pragma once

// Terminal key sequences decoded into the keys of a PC keyboard.
//
// Bytes are taken one at a time as they arrive, so a sequence split across reads decodes as it
// does in one read, and each byte is looked at once however long a sequence grows. What a
// terminal sends that is no key (mouse, focus and paste reports, replies to queries) is taken
// whole and gives nothing.

#include <cstdint>
#include <string_view>
#include <vector>

#include "screen_backend.hpp"

namespace text_screen::terminal_keys {

// How long an unfinished sequence waits for its next byte, in milliseconds: an Esc with nothing
// behind it is the Esc key once this has passed. An Esc before an Esc, Enter or line feed is the
// Esc key at once: two quick Esc leave a submenu and then the menu, as Esc and Enter go back and
// choose. (Alt with those keys has no use in a menu, and desktops mostly take it first.)
inline constexpr int escape_wait = 100;

struct Event {
  enum class Kind {
    key,            // `key` was typed
    cursor_report,  // the terminal's answer to where its cursor stands
  };
  Kind kind = Kind::key;
  PcKey key;
  int row = 0;  // of a cursor report, 1-based and at most `number_limit`
  int column = 0;
};

// Numbers in sequences count up to this and no further.
inline constexpr int number_limit = 0xFFFF;

class Decoder {
 public:
  // Decodes the next bytes from the keyboard; the events they complete are appended.
  void take(std::string_view bytes, std::vector<Event>& events);
  // No byte came within the wait: an unfinished sequence is decided as it stands.
  void time_out(std::vector<Event>& events);
  // Whether an unfinished sequence waits for more.
  bool pending() const { return state_ != State::ground; }

  // A cursor position query was sent: the next ESC [ row ; column R is its answer, not a key.
  void expect_cursor_report() { expecting_report_ = true; }
  // The wait for the answer is over: such a sequence is a key again (F3 with modifiers).
  void forget_cursor_report() { expecting_report_ = false; }

 private:
  enum class State {
    ground,
    escape,          // ESC
    escape_bracket,  // ESC ] : Alt+], or a text report when a digit follows
    escape_p,        // ESC P : Alt+P, or a device report when a parameter follows
    control,         // ESC [ ...
    linux_function,  // ESC [ [
    single_shift,    // ESC O ...
    mouse,           // ESC [ M and three bytes
    alt_utf8,        // ESC and the rest of a UTF-8 character
    text_report,     // a string ending in BEL or ESC backslash
    text_report_escape,
  };

  void take_byte(std::uint8_t byte, std::vector<Event>& events);
  void start_control();
  void end_control(std::uint8_t final_byte, std::vector<Event>& events);

  State state_ = State::ground;
  bool expecting_report_ = false;

  // The control sequence being read.
  static constexpr int most_parameters = 2;
  int parameters_[most_parameters] = {};
  int parameter_count_ = 0;  // one past most_parameters when there are more; those go
  bool parameter_started_ = false;
  bool private_marker_ = false;  // < = > ? first: a report, never a key
  bool intermediate_ = false;    // bytes 0x20 to 0x2F before the final byte
  bool malformed_ = false;       // sub-parameters and the like: no key
  int modifier_digit_ = 0;       // ESC O m X
  int bytes_left_ = 0;           // of a mouse report or a UTF-8 character
};

}  // namespace text_screen::terminal_keys
