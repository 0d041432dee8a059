#include "console_support/random.hpp"

#include <random>

#include "platform.hpp"

namespace console_support {

namespace {
std::mt19937& generator() {
  static std::mt19937 engine;
  return engine;
}
}  // namespace

void randomize() {
  generator().seed(platform::tick_count());
}

std::int32_t random(std::int32_t range) {
  if (range < 1) return 0;
  return std::uniform_int_distribution<std::int32_t>(0, range - 1)(generator());
}

}  // namespace console_support
