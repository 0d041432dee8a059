// The integers of the file "f", sorted, copied into the file "g" with the lower and the upper
// half interleaved.

#include <cstdint>

#include "console_support/console_support.hpp"

using namespace console_support;

namespace {

// The numbers are 16-bit values, so the sort counts them instead of comparing them: memory
// stays the same however long "f" is. numbers[value - lowest] is how often `value` was read.
constexpr std::int32_t lowest = -32768;
constexpr std::int32_t highest = 32767;

// Walks the sorted numbers upward through the counts: the value it stands at, and how many
// numbers of that value it has given already.
struct Cursor {
  std::int32_t value = lowest;
  std::int64_t given = 0;
};

TextFile source;
TextFile target;
// A plain array: programs are built without inlining, and its element access stays a load.
std::int64_t numbers[highest - lowest + 1] = {};
std::int16_t number = 0;
// Wide enough for files of millions of lines.
std::int64_t count = 0;
std::int64_t half = 0;
std::int64_t i = 0;
// A cursor takes the next number in ascending order by passing over the values whose numbers
// it has all given, then giving one more of the value it stands at.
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
  // The upper half starts with numbers[1 + half]: its cursor first passes over the lower half.
  for (i = 1; i <= half; ++i) {
    while (upper_half.given == numbers[upper_half.value - lowest])
      upper_half = {upper_half.value + 1, 0};
    upper_half.given = upper_half.given + 1;
  }
  for (i = 1; i <= half; ++i) {
    while (lower_half.given == numbers[lower_half.value - lowest])
      lower_half = {lower_half.value + 1, 0};
    lower_half.given = lower_half.given + 1;
    write_line(target, static_cast<std::int16_t>(lower_half.value));
    while (upper_half.given == numbers[upper_half.value - lowest])
      upper_half = {upper_half.value + 1, 0};
    upper_half.given = upper_half.given + 1;
    // No line end after the last number.
    if (i + half == count) {
      write(target, static_cast<std::int16_t>(upper_half.value));
    } else {
      write_line(target, static_cast<std::int16_t>(upper_half.value));
    }
  }
  // An odd count leaves numbers[count], the largest, for the last line.
  if (count % 2 == 1) {
    while (upper_half.given == numbers[upper_half.value - lowest])
      upper_half = {upper_half.value + 1, 0};
    upper_half.given = upper_half.given + 1;
    write(target, static_cast<std::int16_t>(upper_half.value));
  }

  close_file(target);
  io_check();

  write_line(standard_output, "Copying complete.");
  read_line(standard_input);
}
