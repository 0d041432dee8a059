// Two arrays of random numbers from 0 to 99, and where each holds its largest number.

#include <array>
#include <cstdint>

#include "console_support/console_support.hpp"

using namespace console_support;

namespace {

// Positions 1 to 10 hold the numbers, which is why there is one element more than that; index 0 is
// not used.
std::array<std::int16_t, 10 + 1> X{}, Y{};
std::int16_t i = 0;
// Shared by both searches through find_largest, so it has to go back to 0 before each one.
std::int16_t largest = 0;
std::int16_t largest_in_x = 0, largest_in_y = 0;

// Takes one element into the running search of the array that axis names. The comparison is
// strict, so the first of equal numbers keeps its place: 5, 9, 9 reports position 2.
void find_largest(std::int16_t element_index, char axis) {
  if (axis == 'X' && largest < X[element_index]) {
    largest = X[element_index];
    largest_in_x = element_index;
  }
  if (axis == 'Y' && largest < Y[element_index]) {
    largest = Y[element_index];
    largest_in_y = element_index;
  }
}

}  // namespace

void main_program() {
  randomize();
  write_line(standard_output);
  write_line(standard_output, "Our arrays has such data:");
  write_line(standard_output);
  write_line(standard_output, "1st array:");
  write_line(standard_output);
  for (i = 1; i <= 10; ++i) {
    X[i] = static_cast<std::int16_t>(random(100));
    write_line(standard_output, "X[", i, "] = ", X[i]);
  }
  write_line(standard_output);
  write_line(standard_output, "2nd array:");
  write_line(standard_output);
  for (i = 1; i <= 10; ++i) {
    Y[i] = static_cast<std::int16_t>(random(100));
    write_line(standard_output, "Y[", i, "] = ", Y[i]);
  }

  // A search starts at position 1, so that an array of zeros reports its first element too.
  largest = 0;
  largest_in_x = 1;
  for (i = 1; i <= 10; ++i) find_largest(i, 'X');
  // Without this reset the second search would start from the first array's maximum: with 97 left
  // over, a Y whose largest number is 80 would never match and would report position 1.
  largest = 0;
  largest_in_y = 1;
  for (i = 1; i <= 10; ++i) find_largest(i, 'Y');

  write_line(standard_output);
  write_line(standard_output, "Largest number in 1st array has element X[", largest_in_x,
             "] = ", X[largest_in_x], '.');
  write_line(standard_output);
  write_line(standard_output, "Largest number in 2nd array has element Y[", largest_in_y,
             "] = ", Y[largest_in_y], '.');
  read_line(standard_input);
}
