#include "console_support/random.hpp"

#include <cstdint>
#include <limits>
#include <random>

#include "platform.hpp"

namespace console_support {

namespace {

// SplitMix64: eight bytes of state that any seed suits, where a Mersenne twister would have a
// run touch and fill five kilobytes of it at its first draw.
struct Generator {
  using result_type = std::uint64_t;
  static constexpr result_type min() { return 0; }
  static constexpr result_type max() { return std::numeric_limits<result_type>::max(); }

  result_type operator()() {
    std::uint64_t z = (state += 0x9E37'79B9'7F4A'7C15);
    z = (z ^ (z >> 30)) * 0xBF58'476D'1CE4'E5B9;
    z = (z ^ (z >> 27)) * 0x94D0'49BB'1331'11EB;
    return z ^ (z >> 31);
  }

  std::uint64_t state = 0;
};

Generator generator;

}  // namespace

void randomize() {
  generator.state = platform::tick_count();
}

std::int32_t random(std::int32_t range) {
  if (range < 1) return 0;
  return std::uniform_int_distribution<std::int32_t>(0, range - 1)(generator);
}

}  // namespace console_support
