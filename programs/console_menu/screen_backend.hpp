#pragma once

// What the text screen needs from the platform: one backend per platform implements these.
// The portable side keeps the cursor and does all clipping, so a backend is only ever asked to
// paint inside the screen.

#include <cstdint>
#include <string_view>

namespace text_screen {

// A key as a PC keyboard reports it: a character, or (character 0) a scan code.
struct PcKey {
  std::uint8_t character = 0;
  std::uint8_t scan = 0;
  friend bool operator==(const PcKey&, const PcKey&) = default;
};

// The colours of painted or blanked cells: a PC attribute, or the terminal's own colours.
struct Colours {
  std::uint8_t attribute = 7;
  bool terminal_default = true;
  friend bool operator==(const Colours&, const Colours&) = default;
};

}  // namespace text_screen

namespace text_screen::backend {

struct StartState {
  const char* failure = nullptr;  // why the screen cannot be had; null when it started
  int columns = 0;
  int rows = 0;
  int column = 1;  // where the cursor stands, 1-based
  int row = 1;
};

StartState start();

// The screen's size now (a terminal may be resized while the program runs).
void screen_size(int& columns, int& rows);

// PC character bytes painted from (column, row) rightwards; all of them lie inside the screen.
void paint(int column, int row, std::string_view text, Colours colours);
void clear_screen(Colours colours);
void clear_line_end(int column, int row, Colours colours);
// Moves every row up by one; the new bottom row is blank.
void scroll_up(Colours colours);
// Where the visible cursor stands once the output so far is shown.
void show_cursor(int column, int row);

// What the keyboard side delivers: a key, or the need to paint the screen again (its size
// changed, or the program was stopped and continued, and others drew on it meanwhile).
struct Input {
  enum class Kind { key, repaint };
  Kind kind = Kind::key;
  PcKey key;
};

// Waits for the next input.
Input next_input();
// Whether a key has come that next_input would deliver.
bool key_ready();

}  // namespace text_screen::backend
