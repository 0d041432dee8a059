/*
 * Keeps painted cells row by row in one vector, with `columns_` as the stride of every index. The
 * grid grows but never shrinks. Rows are not checked here, so `cover` must have reached a row
 * before it is painted or read.
 */
#include "screen_cells.hpp"

#include <algorithm>

namespace text_screen {

void ScreenCells::cover(int columns, int rows) {
  if (columns <= columns_ && rows <= rows_) return;
  // Each side grows by itself: 80x25 asked to cover 100x20 becomes 100x25.
  const int new_columns = std::max(columns, columns_);
  const int new_rows = std::max(rows, rows_);
  std::vector<Cell> grown(
      static_cast<std::size_t>(new_columns) * static_cast<std::size_t>(new_rows), blank());
  // A new width moves the start of each later row, so rows are copied one by one.
  for (int row = 1; row <= rows_; ++row) {
    const auto from = cells_.begin() + (row - 1) * columns_;
    std::copy(from, from + columns_, grown.begin() + (row - 1) * new_columns);
  }
  cells_ = std::move(grown);
  columns_ = new_columns;
  rows_ = new_rows;
}

const Cell& ScreenCells::at(int column, int row) const {
  return cells_[static_cast<std::size_t>((row - 1) * columns_ + (column - 1))];
}

Cell& ScreenCells::cell(int column, int row) {
  return cells_[static_cast<std::size_t>((row - 1) * columns_ + (column - 1))];
}

void ScreenCells::write(int column, int row, std::string_view text, Colours colours) {
  for (const char byte : text) {
    if (column > columns_) return;
    cell(column++, row) = {byte, colours};
  }
}

void ScreenCells::clear(Colours colours) {
  fill_ = colours;
  std::fill(cells_.begin(), cells_.end(), blank());
}

void ScreenCells::clear_row_end(int column, int row, Colours colours) {
  for (; column <= columns_; ++column) cell(column, row) = {' ', colours};
}

void ScreenCells::scroll_up(int last_row, Colours colours) {
  const auto first = cells_.begin();
  // The ranges overlap, which std::copy allows here because the target begins before the source.
  std::copy(first + columns_, first + last_row * columns_, first);
  clear_row_end(1, last_row, colours);
}

}  // namespace text_screen
