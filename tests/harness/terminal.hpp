#pragma once

// A program on a pseudo-terminal whose output a real terminal emulator (libvterm) interprets: a
// test types keys, resizes the terminal, sends signals, and reads characters, colours and the
// cursor as a person would see them.

#include <termios.h>
#include <vterm.h>

#include <functional>
#include <string>
#include <utility>

#include "process.hpp"
#include "screen.hpp"

namespace harness {

class Terminal : public Screen {
 public:
  // Starts `command`, whose terminal streams lead to this terminal (see on_terminal()), with the
  // command's terminal size. A terminal that `answers` replies to the program's queries (where
  // its cursor stands, say), as terminals do; one that does not stands for one that cannot.
  explicit Terminal(const Command& command, bool answers = true);
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  bool started() const { return child_.started(); }
  const std::string& failure() const { return child_.failure(); }

  int columns() const override { return columns_; }
  int rows() const override { return rows_; }
  std::string row(int row) const override;
  CellColours colours(int column, int row) const override;
  std::pair<int, int> cursor() const override;
  void press(const std::string& keys) override;
  bool wait_for(const std::function<bool()>& shows, Milliseconds deadline) override;

  // The whole cell, for what the methods above do not tell (attributes, wide characters).
  VTermScreenCell cell(int column, int row) const;
  bool cursor_visible() const { return cursor_visible_; }
  // Whether what is written next comes in the terminal's default colours.
  bool pen_has_default_colours() const;

  // The terminal's modes before the program started, and now.
  const termios& modes_before() const { return child_.terminal_modes_at_start(); }
  termios modes_now() const { return child_.terminal_modes(); }

  // Changes the size of the terminal and of the emulator; the program gets SIGWINCH.
  void resize(TerminalSize size);
  void signal(int number) { child_.signal(number); }
  // Shows `bytes` as if another program had written them on the terminal, such as a shell while
  // the program is stopped; the program knows nothing of them.
  void draw(const std::string& bytes);
  // Takes in what the program writes within `wait`; whether anything came.
  bool collect(Milliseconds wait);
  // Waits for the program's end with everything it wrote shown; kills it at the deadline.
  Outcome wait_for_end(Milliseconds deadline);
  // Everything the program has written, as bytes.
  const std::string& output() const { return child_.output(); }
  Child& child() { return child_; }

 private:
  // Hands the emulator what the program has written since last time.
  void feed();

  Child child_;
  int columns_;
  int rows_;
  std::size_t fed_ = 0;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks callbacks_{};
  bool cursor_visible_ = true;
  bool answers_;
};

}  // namespace harness
