#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "extended.hpp"

namespace console_support {

// A whole token as an integer: optional sign, then decimal digits, "$" and hexadecimal digits,
// or "%" and binary digits. Nothing when it does not convert.
std::optional<std::int32_t> convert_integer(std::string_view token);

// What a real token gives the program's double: the value, or the I/O result that the token
// leaves instead (106 when it does not convert, 205 when it overflows) and 0.
struct RealResult {
  double value = 0;
  std::uint16_t code = 0;
};

// A whole token as a real, computed in extended precision digit by digit and rounded to a
// double. A power of ten or a product beyond the extended range overflows, and so does a value
// beyond the largest double.
RealResult convert_real(std::string_view token);

// 10^0 to 10^27: exact in extended precision, so a table gives what repeated multiplication by
// ten gives.
inline constexpr unsigned exact_powers = 28;
inline constexpr auto small_powers = [] {
  std::array<extended::Extended, exact_powers> powers{};
  extended::Extended power = extended::from_integer(1);
  for (auto& entry : powers) {
    entry = power;
    power = extended::multiply(power, extended::from_integer(10));
  }
  return powers;
}();

// The magnitude that convert_real gives a token whose digits, as a whole number, are `digits`
// (below 2^64), `decimals` of them after the point and an exponent (0 when there is none), both
// below 28: the same steps in the same precision, nothing of which can overflow.
double decimal_value_by_steps(std::uint64_t digits, unsigned decimals, unsigned exponent,
                              bool exponent_negative);

// 10^q for q from -41 to 27 to 64 bits (cut below, exact from 10^0 on, 10^q being 5^q * 2^q),
// and what the exponent field of the double takes from it: the weight of the top 64 bits of its
// product with a normal significand to the double's lowest bit, and the field's bias less one.
// A usual token's value in one multiplication.
struct ShortPower {
  std::uint64_t significand;
  int field;
};
inline constexpr int lowest_short_power = -41;
inline constexpr auto short_powers = [] {
  using extended::uint128;
  std::array<ShortPower, 27 - lowest_short_power + 1> table{};
  const auto put = [&table](int q, uint128 significand, int exponent) {
    const int shift = 128 - extended::bit_width(significand);
    table[static_cast<std::size_t>(q - lowest_short_power)] = {
        static_cast<std::uint64_t>(significand << shift >> 64), exponent - shift + 128 + 11 + 1074};
  };
  uint128 power = 1;
  for (int q = 0; q <= 27; ++q, power *= 10) put(q, power, 0);
  // 10^-m = 2^-m / 5^m, and 2^k / 5^m by long division, one bit at a time: 5^41 has 96 bits.
  uint128 five_power = 1;
  for (int m = 1; m <= -lowest_short_power; ++m) {
    five_power *= 5;
    const int k = extended::bit_width(five_power) + 63;  // the quotient gets 64 bits
    uint128 quotient = 0, remainder = 0;
    for (int bit = k; bit >= 0; --bit) {
      remainder = remainder << 1 | (bit == k ? 1 : 0);
      quotient <<= 1;
      if (remainder >= five_power) {
        remainder -= five_power;
        quotient |= 1;
      }
    }
    put(-m, quotient, -k - m);
  }
  return table;
}();

// decimal_value_by_steps for the usual tokens (digits below 2^53, at most 14 decimals), mostly
// without the steps. Rounding to 64 bits after each step moves the value by less than 2.01
// units of the 64th bit in all, which changes the double it rounds to only where the exact
// value lies that close to halfway between two doubles. The product of the digits and the power
// cut to 64 bits has 127 or 128 bits, of which the top 63 lie less than 1.5 units of their
// lowest bit below the exact value (three of the 64th); so they give the double unless their
// 10 bits below the double's 53 lie from 3 units below a half to 1 above, and there the steps
// do. A whole number (no decimals, no exponent) takes the same way: its power is 1, and its
// product is exact.
[[gnu::always_inline]] inline double decimal_value(std::uint64_t digits, unsigned decimals,
                                                   unsigned exponent, bool exponent_negative) {
  using extended::uint128;
  if (digits == 0) return 0;
  const int q = (exponent_negative ? -static_cast<int>(exponent) : static_cast<int>(exponent)) -
                static_cast<int>(decimals);
  const ShortPower& power = short_powers[static_cast<std::size_t>(q - lowest_short_power)];
  const int shift = std::countl_zero(digits);
  const auto high = static_cast<std::uint64_t>(uint128{digits << shift} * power.significand >> 64);
  const auto full = static_cast<unsigned>(high >> 63);
  const std::uint64_t top = high >> full;
  if ((top & 0x3FF) - 0x1FD < 5) [[unlikely]] {
    return decimal_value_by_steps(digits, decimals, exponent, exponent_negative);
  }
  // Normal: the biased exponent less one in the exponent field, so that the leading bit adds
  // the one, and a carry out of the 53 bits from rounding up the next.
  const int field = power.field - 1 + static_cast<int>(full) - shift;
  return std::bit_cast<double>((static_cast<std::uint64_t>(field) << 52) + (top >> 10) +
                               (top >> 9 & 1));
}

}  // namespace console_support
