#pragma once

// Tables and counts that the integer and the real writers and the number readers share.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace console_support {

// "00" to "99": the two digits of a value below 100 start at twice the value.
inline constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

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
