// The portable half of the text screen: the cursor, clipping at the screen's edges, the cells
// kept for painting the screen again, the two-step delivery of keys without a character, and
// standard output bound to the grid.

#include "text_screen.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include "console_support/console_support.hpp"
#include "screen_backend.hpp"
#include "screen_cells.hpp"

namespace text_screen {

Attribute text_attribute;

namespace {

// The menu's frame reaches column 43 and row 24 is blanked after every menu: on a smaller
// terminal a clipped menu would mislead, so a notice stands in for it.
constexpr int needed_columns = 43;
constexpr int needed_rows = 24;
// Coordinates are 8-bit: a larger terminal shows the screen in its first 255 columns and rows.
constexpr int largest = 255;

// Ctrl+L: paint the screen again.
constexpr PcKey repaint_key{12, 0};

// The terminal's size.
int terminal_columns = 80;
int terminal_rows = 25;
// The screen the program paints on: the terminal, or the size it needs when the terminal is
// smaller, painted into the kept cells alone until the terminal is large enough.
int columns = 80;
int rows = 25;
ScreenCells cells;

// 1-based. The column may stand one past the last column after text reached the edge, so
// that what follows is clipped instead of wrapped.
int column = 1;
int row = 1;

bool scan_pending = false;
std::uint8_t pending_scan = 0;

Colours current_colours() {
  return {text_attribute, !text_attribute.set_by_program()};
}

bool too_small() {
  return terminal_columns < needed_columns || terminal_rows < needed_rows;
}

bool inside(int at_column, int at_row) {
  return at_column >= 1 && at_column <= columns && at_row >= 1 && at_row <= rows;
}

void show_cursor() {
  if (too_small()) return;
  backend::show_cursor(std::min(column, columns), std::clamp(row, 1, rows));
}

void take_size(int new_columns, int new_rows) {
  terminal_columns = new_columns;
  terminal_rows = new_rows;
  columns = std::clamp(terminal_columns, needed_columns, largest);
  rows = std::clamp(terminal_rows, needed_rows, largest);
  cells.cover(columns, rows);
  column = std::min(column, columns + 1);
  row = std::min(row, rows);
}

// Paints every cell of the terminal from the kept ones, or the notice that it is too small.
void repaint() {
  if (too_small()) {
    const std::string notice = "Screen " + std::to_string(terminal_columns) + "x" +
                               std::to_string(terminal_rows) +
                               " too small: " + std::to_string(needed_columns) + "x" +
                               std::to_string(needed_rows) + " needed";
    const std::string_view shown =
        std::string_view(notice).substr(0, static_cast<std::size_t>(terminal_columns));
    backend::clear_screen(Colours{});
    backend::paint(1, 1, shown, Colours{});
    backend::show_cursor(std::min(static_cast<int>(shown.size()) + 1, terminal_columns), 1);
    return;
  }
  const Cell blank = cells.blank();
  backend::clear_screen(blank.colours);
  std::string run;
  for (int at_row = 1; at_row <= rows; ++at_row) {
    int at_column = 1;
    while (at_column <= columns) {
      const Cell& first = cells.at(at_column, at_row);
      if (first == blank) {
        ++at_column;
        continue;
      }
      const int start = at_column;
      run.clear();
      for (; at_column <= columns; ++at_column) {
        const Cell& next = cells.at(at_column, at_row);
        if (next == blank || next.colours != first.colours) break;
        run += next.byte;
      }
      backend::paint(start, at_row, run, first.colours);
    }
  }
  show_cursor();
}

// A change of the terminal's size since the last operation: the screen is painted again.
void follow_size() {
  int new_columns = 0;
  int new_rows = 0;
  backend::screen_size(new_columns, new_rows);
  if (new_columns == terminal_columns && new_rows == terminal_rows) return;
  take_size(new_columns, new_rows);
  repaint();
}

void paint_run(std::string_view text) {
  if (inside(column, row)) {
    const auto room = static_cast<std::size_t>(columns - column + 1);
    const std::string_view shown = text.substr(0, room);
    cells.write(column, row, shown, current_colours());
    if (!too_small()) backend::paint(column, row, shown, current_colours());
  }
  column = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(column) + text.size(),
                                                  static_cast<std::size_t>(columns) + 1));
}

void scroll_up() {
  cells.scroll_up(rows, current_colours());
  if (too_small()) return;
  // The terminal scrolls as a whole: below the screen's last row it is painted again instead.
  if (terminal_rows == rows) {
    backend::scroll_up(current_colours());
  } else {
    repaint();
  }
}

bool is_cursor_control(char byte) {
  return byte == '\r' || byte == '\n' || byte == '\b' || byte == '\a';
}

// Every write statement on standard output arrives here whole.
bool take_output(void*, const char* data, std::size_t size) {
  follow_size();
  const std::string_view text(data, size);
  std::size_t at = 0;
  while (at < text.size()) {
    switch (text[at]) {
      case '\r':
        column = 1;
        break;
      case '\n':
        if (row < rows) {
          ++row;
        } else {
          scroll_up();
        }
        break;
      case '\b':
        if (column > 1) --column;
        break;
      case '\a':
        break;
      default: {
        std::size_t end = at;
        while (end < text.size() && !is_cursor_control(text[end])) ++end;
        paint_run(text.substr(at, end - at));
        at = end;
        continue;
      }
    }
    ++at;
  }
  show_cursor();
  return true;
}

const console_support::Transfer screen_output{nullptr, &take_output, nullptr};

}  // namespace

void start_text_screen() {
  using namespace console_support;
  const backend::StartState state = backend::start();
  if (state.failure != nullptr) {
    // Without a terminal the line goes to standard error if it can; a failure to write it
    // changes nothing, as there is nowhere left to tell.
    write_string(standard_error, state.failure, 0);
    write_line_end(standard_error);
    io_result = 0;
    halt(1);
  }
  cells = ScreenCells{};
  scan_pending = false;
  take_size(state.columns, state.rows);
  column = std::clamp(state.column, 1, columns);
  row = std::clamp(state.row, 1, rows);
  standard_output.transfer = &screen_output;
  if (too_small()) repaint();
}

void move_cursor(std::uint8_t to_column, std::uint8_t to_row) {
  follow_size();
  if (!inside(to_column, to_row)) return;
  column = to_column;
  row = to_row;
  show_cursor();
}

std::uint8_t cursor_column() {
  return static_cast<std::uint8_t>(std::min(column, largest));
}
std::uint8_t cursor_row() {
  return static_cast<std::uint8_t>(row);
}

void clear_screen() {
  follow_size();
  cells.clear(current_colours());
  if (!too_small()) backend::clear_screen(current_colours());
  column = 1;
  row = 1;
  show_cursor();
}

void clear_line_end() {
  follow_size();
  if (inside(column, row)) {
    cells.clear_row_end(column, row, current_colours());
    if (!too_small()) backend::clear_line_end(column, row, current_colours());
  }
  show_cursor();
}

std::uint8_t read_key() {
  if (scan_pending) {
    scan_pending = false;
    return pending_scan;
  }
  for (;;) {
    follow_size();
    const backend::Input input = backend::next_input();
    if (input.kind == backend::Input::Kind::repaint || input.key == repaint_key) {
      int new_columns = 0;
      int new_rows = 0;
      backend::screen_size(new_columns, new_rows);
      take_size(new_columns, new_rows);
      repaint();
      continue;
    }
    if (input.key.character == 0 && input.key.scan != 0) {
      scan_pending = true;
      pending_scan = input.key.scan;
    }
    return input.key.character;
  }
}

bool key_waiting() {
  return scan_pending || backend::key_ready();
}

}  // namespace text_screen
