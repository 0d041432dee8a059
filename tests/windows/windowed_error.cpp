// A windowed program whose first statement fails: its standard output is closed, so the write
// gives run-time error 103, reported in a message box.

#include "console_support/console_support.hpp"

namespace {

const bool windowed = console_support::mark_windowed_program();

}  // namespace

void main_program() {
  console_support::write_line(console_support::standard_output, "never shown");
}
