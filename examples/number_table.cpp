// A program of one's own on console_support: reads a count and that many numbers, then writes
// each number with its square and the sum of the squares.

#include <cstdint>

#include "console_support/console_support.hpp"

using namespace console_support;

namespace {

constexpr std::int16_t max_numbers = 20;

std::int16_t count = 0;
std::int16_t i = 0;
double numbers[max_numbers + 1] = {};
double total = 0;

// A routine of its own: a run-time error in it gives its report one more stack line.
void read_numbers() {
  for (i = 1; i <= count; ++i) {
    write(standard_output, "Number ", i, ": ");
    read_line(standard_input, numbers[i]);
  }
}

}  // namespace

void main_program() {
  write(standard_output, "How many numbers (1 to ", max_numbers, ")? ");
  read_line(standard_input, count);
  if (count < 1 || count > max_numbers) {
    write_line(standard_output, "Not a count from 1 to ", max_numbers, ".");
    halt(1);
  }
  read_numbers();
  write_line(standard_output);
  for (i = 1; i <= count; ++i) {
    write_line(standard_output, fixed(numbers[i], 8, 2), " squared is ",
               fixed(numbers[i] * numbers[i], 10, 2));
    total = total + numbers[i] * numbers[i];
  }
  write_line(standard_output, "Sum of the squares: ", fixed(total, 0, 2));
}
