#pragma once

// A text-screen backend that keeps the grid in memory, for testing what is painted.

#include <string>
#include <vector>

#include "screen_backend.hpp"

namespace recording_screen {

struct Cell {
  char byte = ' ';
  text_screen::Colours colours;
  bool painted = false;
};

// Starts the screen with this size: standard output is opened and bound to it, every cell is
// unpainted and the cursor stands in column 1 of row 1.
void start(int columns, int rows);

const Cell& cell(int column, int row);
// The row's bytes, an unpainted cell as a blank.
std::string row_text(int row);
int cursor_column();
int cursor_row();

}  // namespace recording_screen
