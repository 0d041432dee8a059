#pragma once

// console_menu's screens as a test expects them, and the steps that press keys and check what
// follows: shared by the terminal on Linux and Wine's console in tmux.

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "screen.hpp"

namespace harness::menu {

using Menu = std::vector<std::string>;
extern const Menu main_entries;
extern const Menu file_entries;
extern const Menu edit_entries;
extern const Menu options_entries;
extern const Menu help_entries;

inline constexpr CellColours light_grey_on_black{7, 0};
inline constexpr CellColours black_on_light_grey{0, 7};

// Keys as an xterm sends them.
inline const std::string up = "\x1b[A", down = "\x1b[B", right = "\x1b[C", left = "\x1b[D";
inline const std::string home = "\x1b[H", end = "\x1b[F", enter = "\r", escape = "\x1b";

// How a screen shows the menu's entries that are not highlighted (Wine's console writes light
// grey on black as the terminal's default colours), and how long a key may take to show.
struct Showing {
  CellColours normal = light_grey_on_black;
  Milliseconds deadline = std::chrono::seconds(5);
};

// The whole screen, row by row, that shows `menu`: the frame from column 24 to 43 with its top
// in row 6, the entries from column 25, every other cell blank; cut to the terminal's size.
std::vector<std::string> screen_of(const Menu& menu, int columns, int rows);

// Whether the screen shows `menu` with entry `highlight` (from 1; 0: none) black on light grey,
// the others in `showing.normal`, no other cell black on light grey, and the cursor on the
// frame's right side in the highlighted row.
bool shows(const Screen& screen, const Menu& menu, int highlight, const Showing& showing = {});

// Waits for that screen; a failure names what was expected and shows what is there.
void expect_menu(Screen& screen, const Menu& menu, int highlight, const Showing& showing = {});

// Keys, and the screen they lead to.
struct Step {
  std::string keys;
  const Menu* menu;
  int highlight;
};

struct Walk {
  const char* name;
  std::vector<Step> steps;
};

// Up from the first entry wraps to the last; Home, End, and Down from the last to the first;
// Right and Left as Down and Up.
extern const std::vector<Step> arrows_home_and_end;

inline void PrintTo(const Walk& walk, std::ostream* out) {
  *out << walk.name;
}

// Presses each step's keys and expects its screen, up to the first that does not come.
void walk(Screen& screen, const std::vector<Step>& steps, const Showing& showing = {});

// Test names from the cases' own names.
struct CaseName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return info.param.name;
  }
};

}  // namespace harness::menu
