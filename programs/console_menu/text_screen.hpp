#pragma once

// The text screen: a character grid with a cursor and a colour attribute onto which standard
// output is painted, and a keyboard that delivers single keys.

#include <cstdint>

namespace text_screen {

// A PC colour attribute: low four bits foreground, high four bits background. Until the program
// first sets it, it reads as 7 and paints in the terminal's own colours.
class Attribute {
 public:
  Attribute& operator=(std::uint8_t value) {
    value_ = value;
    set_by_program_ = true;
    return *this;
  }
  operator std::uint8_t() const { return value_; }
  bool set_by_program() const { return set_by_program_; }

 private:
  std::uint8_t value_ = 7;
  bool set_by_program_ = false;
};

extern Attribute text_attribute;

// Binds standard output to the screen and the keyboard to single keys. When there is no
// screen to draw on, says why in one line on standard error and ends with exit code 1.
void start_text_screen();

// A position outside the screen is ignored.
void move_cursor(std::uint8_t column, std::uint8_t row);
std::uint8_t cursor_column();
std::uint8_t cursor_row();

void clear_screen();
// From the cursor to the last column of its row; the cursor stays.
void clear_line_end();

// Waits for a key: its character, or 0 and at the next call its PC scan code.
std::uint8_t read_key();
// Whether read_key would return without waiting.
bool key_waiting();

}  // namespace text_screen
