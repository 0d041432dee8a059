// Stands in for the library's generator: deals the numbers of the file "random_numbers" in the
// working folder, one per draw. Misuse ends the run with a signal, which no transcript expects.

#include <cstdlib>
#include <fstream>
#include <vector>

#include "console_support/random.hpp"

namespace console_support {

namespace {
std::vector<std::int32_t> numbers;
std::size_t dealt = 0;
bool seeded = false;
}  // namespace

void randomize() {
  if (seeded) std::abort();  // seeded once only
  seeded = true;
  std::ifstream file("random_numbers");
  for (std::int32_t number = 0; file >> number;) numbers.push_back(number);
}

std::int32_t random(std::int32_t range) {
  if (!seeded || range != 100 || dealt == numbers.size()) std::abort();
  return numbers[dealt++];
}

}  // namespace console_support
