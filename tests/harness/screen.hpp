#pragma once

// What a test reads off a terminal's screen and how it types into it, whichever emulator shows
// the screen: libvterm in the test's own process, or tmux.

#include <functional>
#include <string>
#include <utility>

#include "process.hpp"

namespace harness {

// A colour as a terminal holds it: a palette index, or -1 for the terminal's default.
struct CellColours {
  int foreground;
  int background;
  bool operator==(const CellColours&) const = default;
};

inline constexpr CellColours terminal_default{-1, -1};

class Screen {
 public:
  virtual ~Screen() = default;
  virtual int columns() const = 0;
  virtual int rows() const = 0;
  // Row `row` (from 1) as UTF-8 text, without trailing blanks.
  virtual std::string row(int row) const = 0;
  // Of the cell at `column`, `row` (from 1).
  virtual CellColours colours(int column, int row) const = 0;
  // The cursor's column and row, from 1.
  virtual std::pair<int, int> cursor() const = 0;
  // Bytes as a terminal sends them for keys.
  virtual void press(const std::string& keys) = 0;
  // Takes in what the program shows until `shows()` holds; false at the deadline.
  virtual bool wait_for(const std::function<bool()>& shows, Milliseconds deadline) = 0;

  // Every row with its number, and the cursor: for a failure message.
  std::string dump() const;
};

}  // namespace harness
