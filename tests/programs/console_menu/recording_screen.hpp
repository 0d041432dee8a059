#pragma once

// A text-screen backend that keeps the terminal's grid in memory, for testing what is painted.
// What the keyboard side delivers comes from a script the test writes beforehand.

#include <functional>
#include <string>
#include <vector>

#include "screen_backend.hpp"

namespace recording_screen {

struct Cell {
  char byte = ' ';
  text_screen::Colours colours;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// What the terminal holds in a cell that no painting has reached since it was resized or
// drawn on by others: a terminal may reflow or scroll what it shows.
inline constexpr Cell rubbish{'#', {0x4E, false}};

// Starts the screen with this size: standard output is opened and bound to it, every cell is
// blank, the cursor stands in column 1 of row 1 and the script is empty.
void start(int columns, int rows);

// The script, in order: a key, a resize while the program waits for a key (every cell becomes
// rubbish and the program is told, as by the resize signal), others drawing on the terminal
// while the program is stopped and then continued, and checks to make at that moment.
void press(text_screen::PcKey key);
void resize(int columns, int rows);
void stop_and_continue();
void then(std::function<void()> check);

// Others draw on the terminal now.
void scramble();

const Cell& cell(int column, int row);
// The row's bytes.
std::string row_text(int row);
int columns();
int rows();
int cursor_column();
int cursor_row();

}  // namespace recording_screen
