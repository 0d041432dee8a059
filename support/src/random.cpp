#include "console_support/random.hpp"

#include <optional>
#include <random>

#include "platform.hpp"

namespace console_support {

namespace {
// Made at its first use, not at every start-up, and with no guard for threads, which would
// bring the exception runtime into every program.
constinit std::optional<std::mt19937> engine;

std::mt19937& generator() {
  if (!engine) engine.emplace();
  return *engine;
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
