// The portable half of the text screen: the cursor, clipping at the screen's edges, the two-step
// delivery of keys without a character, and standard output bound to the grid.

#include "text_screen.hpp"

#include <algorithm>
#include <string_view>

#include "console_support/console_support.hpp"
#include "screen_backend.hpp"

namespace text_screen {

Attribute text_attribute;

namespace {

int columns = 80;
int rows = 25;
// 1-based. The column may stand one past the last column after text reached the edge, so
// that what follows is clipped instead of wrapped.
int column = 1;
int row = 1;

bool scan_pending = false;
std::uint8_t pending_scan = 0;

Colours current_colours() {
  return {text_attribute, !text_attribute.set_by_program()};
}

bool inside(int at_column, int at_row) {
  return at_column >= 1 && at_column <= columns && at_row >= 1 && at_row <= rows;
}

void show_cursor() {
  backend::show_cursor(std::min(column, columns), std::clamp(row, 1, rows));
}

void paint_run(std::string_view text) {
  if (inside(column, row)) {
    const auto room = static_cast<std::size_t>(columns - column + 1);
    backend::paint(column, row, text.substr(0, room), current_colours());
  }
  column = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(column) + text.size(),
                                                  static_cast<std::size_t>(columns) + 1));
}

bool is_cursor_control(char byte) {
  return byte == '\r' || byte == '\n' || byte == '\b' || byte == '\a';
}

// Every write statement on standard output arrives here whole.
bool take_output(void*, const char* data, std::size_t size) {
  backend::screen_size(columns, rows);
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
          backend::scroll_up(current_colours());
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
    write_line(standard_error, state.failure);
    halt(1);
  }
  columns = state.columns;
  rows = state.rows;
  column = std::clamp(state.column, 1, columns);
  row = std::clamp(state.row, 1, rows);
  standard_output.transfer = &screen_output;
}

void move_cursor(std::uint8_t to_column, std::uint8_t to_row) {
  backend::screen_size(columns, rows);
  if (!inside(to_column, to_row)) return;
  column = to_column;
  row = to_row;
  show_cursor();
}

std::uint8_t cursor_column() {
  return static_cast<std::uint8_t>(column);
}
std::uint8_t cursor_row() {
  return static_cast<std::uint8_t>(row);
}

void clear_screen() {
  backend::screen_size(columns, rows);
  backend::clear_screen(current_colours());
  column = 1;
  row = 1;
  show_cursor();
}

void clear_line_end() {
  backend::screen_size(columns, rows);
  if (inside(column, row)) backend::clear_line_end(column, row, current_colours());
  show_cursor();
}

std::uint8_t read_key() {
  if (scan_pending) {
    scan_pending = false;
    return pending_scan;
  }
  const PcKey key = backend::next_key();
  if (key.character == 0 && key.scan != 0) {
    scan_pending = true;
    pending_scan = key.scan;
  }
  return key.character;
}

bool key_waiting() {
  return scan_pending || backend::key_ready();
}

}  // namespace text_screen
