// The text screen's kept cells: what a resize, Ctrl+L or a stop and continue paint again, and
// the notice that stands in for a screen too small for the menu.

#include "text_screen.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console_support/console_support.hpp"
#include "menu_box.hpp"
#include "recording_screen.hpp"

namespace {

using recording_screen::Cell;
using text_screen::Colours;
using text_screen::PcKey;

constexpr PcKey down{0, 80};
constexpr PcKey enter{13, 0};
constexpr PcKey ctrl_l{12, 0};
constexpr PcKey letter{'x', 0};

constexpr Colours terminal_colours{};
constexpr Colours normal{7, false};
constexpr Colours highlighted{112, false};

// What the terminal shows, cell by cell, and where its cursor stands.
struct Screen {
  int columns = 0;
  int rows = 0;
  std::vector<Cell> cells;
  std::pair<int, int> cursor;

  const Cell& at(int column, int row) const {
    return cells[static_cast<std::size_t>((row - 1) * columns + (column - 1))];
  }
};

Screen shown() {
  Screen screen{recording_screen::columns(), recording_screen::rows(), {}, {}};
  for (int row = 1; row <= screen.rows; ++row) {
    for (int column = 1; column <= screen.columns; ++column) {
      screen.cells.push_back(recording_screen::cell(column, row));
    }
  }
  screen.cursor = {recording_screen::cursor_column(), recording_screen::cursor_row()};
  return screen;
}

std::string describe(const Cell& cell) {
  return std::string("'") + cell.byte + "' in " + std::to_string(cell.colours.attribute) +
         (cell.colours.terminal_default ? " (terminal's colours)" : "");
}

// The whole grid is compared: every cell of the terminal is what `expected` gives for it.
template <class Expected>
void expect_every_cell(const Expected& expected) {
  const Screen now = shown();
  for (int row = 1; row <= now.rows; ++row) {
    for (int column = 1; column <= now.columns; ++column) {
      const Cell want = expected(column, row);
      if (now.at(column, row) == want) continue;
      ADD_FAILURE() << "column " << column << ", row " << row << " shows "
                    << describe(now.at(column, row)) << " instead of " << describe(want)
                    << "\nrow: " << recording_screen::row_text(row);
      return;
    }
  }
}

MenuBox menu;

void build_main_menu() {
  menu.init(25, 7, 18);
  for (const char* name : {"File", "Edit", "Options", "Help", "Quit"}) {
    menu.add_item(std::string_view(name));
  }
}

// The main menu's screen with "Edit" highlighted, painted on a terminal of 80 x 25, and a
// letter in its last cell: the screen a resize must bring back.
Screen paint_main_menu() {
  recording_screen::start(80, 25);
  text_screen::text_attribute = 7;
  text_screen::clear_screen();
  text_screen::move_cursor(80, 25);
  console_support::write(console_support::standard_output, 'Z');
  build_main_menu();
  menu.draw();
  menu.first->next->draw(true);
  return shown();
}

// The painted screen, as far as the terminal reaches; blanks in the cleared screen's colours
// beyond it.
void expect_painted(const Screen& painted) {
  expect_every_cell([&](int column, int row) {
    if (column <= painted.columns && row <= painted.rows) return painted.at(column, row);
    return Cell{' ', normal};
  });
  EXPECT_EQ(shown().cursor, painted.cursor);
}

std::string notice(int columns, int rows) {
  return "Screen " + std::to_string(columns) + "x" + std::to_string(rows) +
         " too small: 43x24 needed";
}

// The notice in row 1 in the terminal's colours, cut to its width; nothing else.
void expect_notice() {
  const Screen now = shown();
  const std::string text = notice(now.columns, now.rows).substr(0, now.columns);
  expect_every_cell([&](int column, int row) {
    const auto at = static_cast<std::size_t>(column - 1);
    return Cell{row == 1 && at < text.size() ? text[at] : ' ', terminal_colours};
  });
  EXPECT_EQ(now.cursor, (std::pair{std::min(static_cast<int>(text.size()) + 1, now.columns), 1}));
}

struct Walk {
  const char* name;
  std::vector<std::pair<int, int>> sizes;
};

void PrintTo(const Walk& walk, std::ostream* out) {
  *out << walk.name;
}

class Resizes : public testing::TestWithParam<Walk> {};

// After each resize the terminal shows what was painted, cell for cell, whatever it held
// before; a screen too small for the menu shows the notice alone.
TEST_P(Resizes, PaintTheKeptCellsAgain) {
  const Screen painted = paint_main_menu();
  for (const auto& [columns, rows] : GetParam().sizes) {
    recording_screen::resize(columns, rows);
    recording_screen::then([&painted, columns = columns, rows = rows] {
      SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows));
      if (columns < 43 || rows < 24) {
        expect_notice();
      } else {
        expect_painted(painted);
      }
    });
  }
  recording_screen::press(letter);
  EXPECT_EQ(text_screen::read_key(), 'x');
  menu.done();
}

INSTANTIATE_TEST_SUITE_P(Sizes, Resizes,
                         testing::Values(Walk{"larger", {{100, 30}}},
                                         Walk{"smaller_and_back", {{60, 24}, {80, 25}}},
                                         Walk{"smallest_that_fits", {{43, 24}}},
                                         Walk{"too_small_then_larger", {{40, 15}, {100, 30}}},
                                         Walk{"too_narrow_then_back", {{42, 25}, {80, 25}}},
                                         Walk{"too_short_then_back", {{80, 23}, {80, 25}}},
                                         Walk{"too_small_twice", {{30, 10}, {20, 30}, {80, 25}}}),
                         [](const testing::TestParamInfo<Walk>& info) {
                           return std::string(info.param.name);
                         });

struct Repaint {
  const char* name;
  void (*ask)();
};

void PrintTo(const Repaint& repaint, std::ostream* out) {
  *out << repaint.name;
}

class Repaints : public testing::TestWithParam<Repaint> {};

// Ctrl+L, and being continued after a stop, paint over what others drew; Ctrl+L is no key.
TEST_P(Repaints, BringThePaintedScreenBack) {
  const Screen painted = paint_main_menu();
  GetParam().ask();
  recording_screen::press(letter);
  EXPECT_EQ(text_screen::read_key(), 'x');
  expect_painted(painted);
  menu.done();
}

INSTANTIATE_TEST_SUITE_P(
    Ways, Repaints,
    testing::Values(Repaint{"ctrl_l",
                            [] {
                              recording_screen::scramble();
                              recording_screen::press(ctrl_l);
                            }},
                    Repaint{"stop_and_continue", [] { recording_screen::stop_and_continue(); }}),
    [](const testing::TestParamInfo<Repaint>& info) { return std::string(info.param.name); });

// While the notice stands, the keys work on the kept cells; once the screen is large enough
// it shows the menu as the keys left it.
TEST(TooSmall, KeysKeepWorkingBehindTheNotice) {
  recording_screen::start(80, 25);
  text_screen::clear_screen();
  build_main_menu();
  recording_screen::resize(40, 15);
  recording_screen::press(down);
  recording_screen::press(down);
  recording_screen::then([] {
    SCOPED_TRACE("while too small");
    expect_notice();
  });
  recording_screen::resize(100, 30);
  recording_screen::then([] {
    for (int k = 1; k <= 5; ++k) {
      const Colours colours = k == 3 ? highlighted : normal;
      for (int column = 25; column <= 42; ++column) {
        EXPECT_EQ(recording_screen::cell(column, 6 + k).colours, colours) << k;
      }
    }
    EXPECT_EQ(recording_screen::row_text(9).substr(23, 20), "\xB3Options           \xB3");
    EXPECT_EQ(recording_screen::row_text(12).substr(23, 2), "\xC0\xC4");
    EXPECT_EQ(shown().cursor, (std::pair{43, 9}));
    for (int row = 1; row <= 30; ++row) {
      EXPECT_EQ(recording_screen::row_text(row).find(recording_screen::rubbish.byte),
                std::string::npos)
          << row;
    }
  });
  recording_screen::press(enter);
  EXPECT_EQ(menu.run(), 3);
  menu.done();
}

// A terminal too small from the start shows the notice at once, and painting changes nothing
// on it; the notice is cut to a very narrow terminal.
TEST(TooSmall, FromTheStart) {
  for (const auto& [columns, rows] : {std::pair{30, 10}, {42, 23}, {12, 40}}) {
    SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows));
    recording_screen::start(columns, rows);
    expect_notice();
    text_screen::clear_screen();
    build_main_menu();
    menu.draw();
    text_screen::move_cursor(1, 24);
    text_screen::clear_line_end();
    expect_notice();
    // The program's own screen is as large as the menu needs.
    EXPECT_EQ(text_screen::cursor_column(), 1);
    EXPECT_EQ(text_screen::cursor_row(), 24);
    menu.done();
  }
}

// A terminal larger than 8-bit coordinates reach: the screen is its first 255 columns and rows.
// Text is clipped at column 255, and a line feed in row 255 scrolls those rows alone.
TEST(LargeTerminal, TheScreenIsItsFirst255ColumnsAndRows) {
  recording_screen::start(300, 270);
  text_screen::text_attribute = 7;
  text_screen::clear_screen();
  text_screen::move_cursor(250, 255);
  console_support::write(console_support::standard_output, "xxxxxxxxxx");
  EXPECT_EQ(text_screen::cursor_column(), 255);
  const auto written_in = [](int written_row) {
    return [written_row](int column, int row) {
      return Cell{row == written_row && column >= 250 && column <= 255 ? 'x' : ' ', normal};
    };
  };
  expect_every_cell(written_in(255));
  console_support::write(console_support::standard_output, '\n');
  expect_every_cell(written_in(254));
  EXPECT_EQ(text_screen::cursor_row(), 255);
}

}  // namespace
