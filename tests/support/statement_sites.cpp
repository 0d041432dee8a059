// A program built like the others whose statements are alike in every way an optimiser could
// use: the same statement in several branches, statements that end alike, the same statement in
// a loop, in a routine called with different constants, after a join. The first line chooses
// the place that fails; the report then tells whether each statement kept a location of its
// own.

#include <cstdint>

#include "console_support/console_support.hpp"

using namespace console_support;

namespace {

std::int16_t choice = 0, value = 0, k = 0, count = 0, branch = 0;
double real_value = 0;
std::int16_t marks[4] = {0, 1, 0, 1};
// Never opened: a write to it fails with 103.
TextFile nowhere;

// Two routines with the same body.
void first_reader() {
  read_line(standard_input, value);
}
void second_reader() {
  read_line(standard_input, value);
}

// One routine called with two different constants.
void reader_for(char axis) {
  if (axis == 'X') marks[0] = 1;
  if (axis == 'Y') marks[0] = 2;
  read_line(standard_input, value);
}

void real_reader() {
  read_line(standard_input, real_value);
}

}  // namespace

void main_program() {
  read_line(standard_input, choice);

  // The same statement in three branches.
  if (choice == 1) {
    read_line(standard_input, value);
  } else if (choice == 2) {
    read_line(standard_input, value);
  } else if (choice == 3) {
    read_line(standard_input, value);
  }

  // Statements that end alike.
  if (choice == 4) {
    write_line(nowhere, "Second");
  } else if (choice == 5) {
    write_line(nowhere, "First");
  } else if (choice == 6) {
    write_line(nowhere, "none");
  }

  // The same whole statement twice.
  if (choice == 7) {
    write_line(nowhere, "same");
  } else if (choice == 8) {
    write_line(nowhere, "same");
  }

  // The same statement in a loop, and a loop just like it.
  if (choice == 9) {
    for (k = 1; k <= 3; ++k) read_line(standard_input, value);
  }
  if (choice == 10) {
    for (k = 1; k <= 3; ++k) read_line(standard_input, value);
  }

  // A statement after a join, whose paths a second test on the same condition tells apart.
  if (choice == 11 || choice == 12) {
    const bool first = choice == 11;
    if (first) write_line(standard_output, "first");
    write(nowhere, "joined");
    if (first) write_line(standard_output, "again");
  }

  // A loop whose statement follows a branch on each pass.
  if (choice == 13) {
    read_line(standard_input, count);
    for (k = 1; k <= count; ++k) {
      if (marks[k % 4] > 0) {
        branch = 1;
      } else {
        branch = 2;
      }
      read_line(standard_input, value);
    }
  }

  if (choice == 14) first_reader();
  if (choice == 15) second_reader();
  if (choice == 16) reader_for('X');
  if (choice == 17) reader_for('Y');

  // Reals, at the top level and in a routine.
  if (choice == 18) read_line(standard_input, real_value);
  if (choice == 19) real_reader();

  write_line(standard_output, "no statement failed ", branch);
}
