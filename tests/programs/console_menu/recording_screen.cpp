/*
 * Stands in for the terminal: the backend functions at the end paint into a grid of cells in
 * memory and take their input from a script. A test calls start, queues steps with press, resize,
 * stop_and_continue and then, and runs the code under test, whose calls to next_input work through
 * the queue. The grid, cursor and script are shared by the whole process, so start must come first
 * in each test to clear what the last one left.
 */
#include "recording_screen.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <optional>

#include "console_support/text_file.hpp"
#include "text_screen.hpp"

namespace recording_screen {

namespace {

using text_screen::backend::Input;

int screen_columns = 80;
int screen_rows = 25;
int visible_column = 1;
int visible_row = 1;
// Row by row, with screen_columns cells to a row; whatever changes the size must assign the cells
// anew.
std::vector<Cell> cells;

// A step of the script: something that happens, then what the keyboard side delivers, if
// anything.
struct Step {
  std::function<void()> happens;
  // When empty, next_input goes straight on to the following step.
  std::optional<Input> input;
};
std::deque<Step> script;

// Columns and rows count from 1: on 80 columns, column 25 of row 7 is cell 6 * 80 + 24 = 504. The
// position is not checked here.
Cell& at(int column, int row) {
  return cells[static_cast<std::size_t>((row - 1) * screen_columns + (column - 1))];
}

void expect_inside(int column, int row) {
  EXPECT_TRUE(column >= 1 && column <= screen_columns && row >= 1 && row <= screen_rows)
      << "asked to paint outside the screen at column " << column << ", row " << row;
}

}  // namespace

void start(int columns, int rows) {
  screen_columns = columns;
  screen_rows = rows;
  cells.assign(static_cast<std::size_t>(columns * rows), Cell{});
  script.clear();
  visible_column = 1;
  visible_row = 1;
  // Put back to its default so that colours set by an earlier test do not carry over.
  text_screen::text_attribute = text_screen::Attribute{};
  console_support::standard_output.mode = console_support::FileMode::output;
  console_support::standard_output.interactive = true;
  text_screen::start_text_screen();
  text_screen::move_cursor(1, 1);
}

void press(text_screen::PcKey key) {
  script.push_back({nullptr, Input{Input::Kind::key, key}});
}

void resize(int columns, int rows) {
  // Runs only when next_input reaches the step, so the sizes are captured by value.
  script.push_back({[columns, rows] {
                      screen_columns = columns;
                      screen_rows = rows;
                      cells.assign(static_cast<std::size_t>(columns * rows), rubbish);
                    },
                    Input{Input::Kind::repaint, {}}});
}

void stop_and_continue() {
  script.push_back({&scramble, Input{Input::Kind::repaint, {}}});
}

// The step delivers no input, so one that does must follow it, or next_input runs off the end of
// the script and fails the test.
void then(std::function<void()> check) {
  script.push_back({std::move(check), std::nullopt});
}

void scramble() {
  cells.assign(cells.size(), rubbish);
}

const Cell& cell(int column, int row) {
  return at(column, row);
}

std::string row_text(int row) {
  std::string text;
  for (int column = 1; column <= screen_columns; ++column) text += at(column, row).byte;
  return text;
}

int columns() {
  return screen_columns;
}
int rows() {
  return screen_rows;
}
int cursor_column() {
  return visible_column;
}
int cursor_row() {
  return visible_row;
}

}  // namespace recording_screen

namespace text_screen::backend {

using namespace recording_screen;

StartState start() {
  return {nullptr, screen_columns, screen_rows, 1, 1};
}

void screen_size(int& columns, int& rows) {
  columns = screen_columns;
  rows = screen_rows;
}

void paint(int column, int row, std::string_view text, Colours colours) {
  for (const char byte : text) {
    expect_inside(column, row);
    // Without this stop the byte would land in the next row, as the cells of all rows lie end to
    // end.
    if (column > screen_columns) return;
    at(column++, row) = {byte, colours};
  }
}

void clear_screen(Colours colours) {
  for (Cell& each : cells) each = {' ', colours};
}

void clear_line_end(int column, int row, Colours colours) {
  expect_inside(column, row);
  for (; column <= screen_columns; ++column) at(column, row) = {' ', colours};
}

void scroll_up(Colours colours) {
  cells.erase(cells.begin(), cells.begin() + screen_columns);
  // Appends a blank bottom row in place of the top one erased, so the grid keeps its size.
  cells.resize(cells.size() + static_cast<std::size_t>(screen_columns), {' ', colours});
}

void show_cursor(int column, int row) {
  expect_inside(column, row);
  visible_column = column;
  visible_row = row;
}

Input next_input() {
  while (!script.empty()) {
    // A copy, because pop_front destroys the original before its action runs; that action may
    // itself queue more steps.
    const Step step = script.front();
    script.pop_front();
    if (step.happens) step.happens();
    if (step.input) return *step.input;
  }
  ADD_FAILURE() << "a key was read beyond the script";
  // The failure is already recorded; a key is still returned so that the caller gets an answer.
  return {Input::Kind::key, {27, 0}};
}

// True only when a plain key is next. It runs no step, so a waiting resize or check gives false
// and is left for next_input.
bool key_ready() {
  return !script.empty() && !script.front().happens && script.front().input &&
         script.front().input->kind == Input::Kind::key;
}

}  // namespace text_screen::backend
