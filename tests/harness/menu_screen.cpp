/*
 * Builds the text that a menu's screen must hold, compares a live screen with it and drives the
 * program by keys. walk presses a step's keys and hands its menu and highlight to expect_menu,
 * which waits for shows to hold; shows takes the expected rows from screen_of. The offsets in
 * screen_of and shows describe the same frame, so they must change together.
 */
#include "menu_screen.hpp"

#include <algorithm>

namespace harness::menu {

const Menu main_entries = {"File", "Edit", "Options", "Help", "Quit"};
const Menu file_entries = {"New", "Open", "Save", "Back"};
const Menu edit_entries = {"Cut", "Copy", "Paste", "Back"};
const Menu options_entries = {"Settins", "Options", "Back"};
const Menu help_entries = {"Help Content", "About", "Back"};

// Starts from entry 1 highlighted, so the first Up wraps to 5, and ends there again.
const std::vector<Step> arrows_home_and_end = {{up, &main_entries, 5},    {home, &main_entries, 1},
                                               {end, &main_entries, 5},   {down, &main_entries, 1},
                                               {right, &main_entries, 2}, {left, &main_entries, 1}};

namespace {

std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// A printable name for keys in a trace: escapes shown as \e.
std::string key_names(const std::string& keys) {
  std::string shown;
  for (char c : keys) {
    if (c == '\x1b') {
      shown += "\\e";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (static_cast<unsigned char>(c) < 32) {
      // Control characters as a caret and a letter: byte 3 becomes ^C.
      shown += "^" + std::string(1, static_cast<char>(c + 64));
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace

std::vector<std::string> screen_of(const Menu& menu, int columns, int rows) {
  std::vector<std::string> screen(static_cast<std::size_t>(rows));
  const std::string indent(23, ' ');
  std::string edge;
  for (int i = 1; i <= 18; ++i) edge += "─";
  std::vector<std::string> lines = {indent + "┌" + edge + "┐"};
  for (const std::string& name : menu) {
    // A name may have at most 18 bytes, since the padding count is unsigned.
    lines.push_back(indent + "│" + name + std::string(18 - name.size(), ' ') + "│");
  }
  lines.push_back(indent + "└" + edge + "┘");
  for (std::size_t k = 0; k < lines.size() && 5 + k < screen.size(); ++k) {
    // Cut to `columns` characters, counting each frame shape as one.
    std::string cut;
    int shown = 0;
    for (std::size_t at = 0; at < lines[k].size() && shown < columns; ++shown) {
      // A frame shape takes three bytes in UTF-8, so entry names must be ASCII to be cut
      // correctly.
      const std::size_t length = static_cast<unsigned char>(lines[k][at]) < 0x80 ? 1 : 3;
      cut += lines[k].substr(at, length);
      at += length;
    }
    // Index 5 is row 6. A row cut inside its indent, as at 20 columns, becomes empty like the
    // untouched rows.
    screen[5 + k] = trimmed(cut);
  }
  return screen;
}

bool shows(const Screen& screen, const Menu& menu, int highlight, const Showing& showing) {
  const std::vector<std::string> expected = screen_of(menu, screen.columns(), screen.rows());
  for (int row = 1; row <= screen.rows(); ++row) {
    if (screen.row(row) != expected[static_cast<std::size_t>(row - 1)]) return false;
  }
  const int last_column = std::min(42, screen.columns());
  for (int row = 1; row <= screen.rows(); ++row) {
    const int k = row - 6;
    const bool entry = k >= 1 && k <= static_cast<int>(menu.size());
    for (int column = 1; column <= screen.columns(); ++column) {
      const CellColours colours = screen.colours(column, row);
      if (entry && column >= 25 && column <= last_column) {
        // The highlight spans all 18 cells between the frame's sides, the padding included. With
        // highlight 0 each entry must be normal.
        if (colours != (k == highlight ? black_on_light_grey : showing.normal)) return false;
      } else if (colours == black_on_light_grey) {
        return false;
      }
    }
  }
  if (highlight == 0) return true;
  // Column, then row: entry 2 puts the cursor in row 8.
  return screen.cursor() == std::pair{std::min(43, screen.columns()), 6 + highlight};
}

void expect_menu(Screen& screen, const Menu& menu, int highlight, const Showing& showing) {
  EXPECT_TRUE(
      screen.wait_for([&] { return shows(screen, menu, highlight, showing); }, showing.deadline))
      << "expected entry " << highlight << " of " << menu.front() << "... highlighted"
      << screen.dump();
}

void walk(Screen& screen, const std::vector<Step>& steps, const Showing& showing) {
  for (const Step& step : steps) {
    SCOPED_TRACE(key_names(step.keys));
    screen.press(step.keys);
    expect_menu(screen, *step.menu, step.highlight, showing);
    // HasFailure also counts failures from earlier in the test; after one, only the first step
    // runs.
    if (::testing::Test::HasFailure()) return;
  }
}

}  // namespace harness::menu
