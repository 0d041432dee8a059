#pragma once

// The cells painted on the text screen, kept as a console keeps its screen buffer: the screen
// can be painted again as it was once the terminal has been resized, or others have drawn on
// it while the program was stopped.

#include <string_view>
#include <vector>

#include "screen_backend.hpp"

namespace text_screen {

struct Cell {
  char byte = ' ';
  Colours colours;
  friend bool operator==(const Cell&, const Cell&) = default;
};

class ScreenCells {
 public:
  // Grows to at least this size; the cells kept so far stay where they are, so what a smaller
  // terminal could not show comes back when it grows again.
  void cover(int columns, int rows);
  int columns() const { return columns_; }
  int rows() const { return rows_; }

  // 1-based; inside what is covered.
  const Cell& at(int column, int row) const;
  // What a cell holds when nothing has been painted on it since the last clear.
  Cell blank() const { return {' ', fill_}; }

  void write(int column, int row, std::string_view text, Colours colours);
  // Every cell, also those added later, becomes a blank in these colours.
  void clear(Colours colours);
  // From the column to the end of the row.
  void clear_row_end(int column, int row, Colours colours);
  // Rows 1 to `last_row` move up by one and `last_row` becomes blank.
  void scroll_up(int last_row, Colours colours);

 private:
  Cell& cell(int column, int row);

  int columns_ = 0;
  int rows_ = 0;
  std::vector<Cell> cells_;
  Colours fill_;
};

}  // namespace text_screen
