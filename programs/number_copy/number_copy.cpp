// The integers of the file "f", sorted, copied into the file "g" with the lower and the upper
// half interleaved.

#include <cstdint>

#include "console_support/console_support.hpp"

using namespace console_support;

namespace {

// The numbers are 16-bit values, so the sort counts them instead of comparing them: memory
// stays the same however long "f" is. numbers[value - lowest] is how often `value` was read,
// in 32 bits, which keep the table within a second-level cache; carries[value - lowest] counts
// its wraps past 2^32 - 1, and is never written for a file of fewer than four billion lines.
constexpr std::int32_t lowest = -32768;
constexpr std::int32_t highest = 32767;

// Walks the sorted numbers upward through the counts: the value it stands at, and how many
// numbers of that value it has still to give.
struct Cursor {
  std::int32_t value = 0;
  std::uint64_t left = 0;
};

TextFile source;
TextFile target;
std::uint32_t numbers[highest - lowest + 1] = {};
std::uint32_t carries[highest - lowest + 1] = {};
std::int16_t number = 0;
// The smallest number read: the cursors start there, so that a short file's run does not touch
// the whole table.
std::int32_t smallest = highest;
// Wide enough for files of millions of lines.
std::int64_t count = 0;
std::int64_t half = 0;
std::int64_t i = 0;
// A cursor takes the next number in ascending order by moving on past the values it has no
// numbers of left to give, taking up how often each was read, then giving one of the value it
// stands at.
Cursor lower_half, upper_half;

}  // namespace

void main_program() {
  assign_file(source, "f");
  open_input(source);
  io_check();

  count = 0;
  while (!at_end_of_file(source)) {
    // The file ends where the end-of-file test says so, also at a Ctrl-Z at a line's start.
    while (!at_end_of_line(source) && !at_end_of_file(source)) {
      count = count + 1;
      read_line(source, number);
      numbers[number - lowest] = numbers[number - lowest] + 1;
      if (numbers[number - lowest] == 0) carries[number - lowest] = carries[number - lowest] + 1;
      if (number < smallest) smallest = number;
    }
    // An empty line: its line end is passed over, or this loop would never end.
    if (!at_end_of_file(source)) read_line(source);
  }

  close_file(source);
  io_check();

  // Counting the numbers has sorted them: a cursor walking the counts gives them in
  // ascending order.

  assign_file(target, "g");
  open_output(target);
  io_check();

  half = count / 2;
  lower_half.value = smallest - 1;
  upper_half.value = smallest - 1;
  // The upper half starts with numbers[1 + half]: its cursor first passes over the lower half.
  for (i = 1; i <= half; ++i) {
    while (upper_half.left == 0) {
      upper_half.value = upper_half.value + 1;
      upper_half.left = numbers[upper_half.value - lowest] +
                        (std::uint64_t{carries[upper_half.value - lowest]} << 32);
    }
    upper_half.left = upper_half.left - 1;
  }
  for (i = 1; i <= half; ++i) {
    while (lower_half.left == 0) {
      lower_half.value = lower_half.value + 1;
      lower_half.left = numbers[lower_half.value - lowest] +
                        (std::uint64_t{carries[lower_half.value - lowest]} << 32);
    }
    lower_half.left = lower_half.left - 1;
    write_line(target, static_cast<std::int16_t>(lower_half.value));
    while (upper_half.left == 0) {
      upper_half.value = upper_half.value + 1;
      upper_half.left = numbers[upper_half.value - lowest] +
                        (std::uint64_t{carries[upper_half.value - lowest]} << 32);
    }
    upper_half.left = upper_half.left - 1;
    // No line end after the last number.
    if (i + half == count) {
      write(target, static_cast<std::int16_t>(upper_half.value));
    } else {
      write_line(target, static_cast<std::int16_t>(upper_half.value));
    }
  }
  // An odd count leaves numbers[count], the largest, for the last line.
  if (count % 2 == 1) {
    while (upper_half.left == 0) {
      upper_half.value = upper_half.value + 1;
      upper_half.left = numbers[upper_half.value - lowest] +
                        (std::uint64_t{carries[upper_half.value - lowest]} << 32);
    }
    upper_half.left = upper_half.left - 1;
    write(target, static_cast<std::int16_t>(upper_half.value));
  }

  close_file(target);
  io_check();

  write_line(standard_output, "Copying complete.");
  read_line(standard_input);
}
