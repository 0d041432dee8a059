#pragma once

// Tables and counts that the integer and the real writers and the number readers share.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "console_support/integer_text.hpp"

namespace console_support {

using integer_text::digit_pairs;

// 10^0 to 10^19.
inline constexpr auto powers_of_ten = [] {
  std::array<std::uint64_t, 20> powers{};
  powers[0] = 1;
  for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
  return powers;
}();

// The number of decimal digits of a value, 1 for 0: from the bit length (1233 / 4096 is just
// above log10 2), corrected by one compare. The low bit set gives 0 its one digit and changes no
// other value's count.
[[gnu::always_inline]] inline int digit_count(std::uint64_t value) {
  const std::uint64_t odd = value | 1;
  const int estimate = std::bit_width(odd) * 1233 >> 12;
  return estimate + (odd >= powers_of_ten[static_cast<std::size_t>(estimate)] ? 1 : 0);
}

}  // namespace console_support
