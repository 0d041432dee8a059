#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace console_support {

// A whole token as an integer: optional sign, then decimal digits, "$" and hexadecimal digits,
// or "%" and binary digits. Nothing when it does not convert.
std::optional<std::int32_t> convert_integer(std::string_view token);

// A whole token as a real, computed in extended precision digit by digit. Nothing when it does
// not convert. Beyond the extended range (a power of ten or the product) the result is the
// largest extended value, whose store into a double raises the overflow.
std::optional<long double> convert_real(std::string_view token);

// 10^0 to 10^27: exact in extended precision, so a table gives what repeated multiplication by
// ten gives.
inline constexpr unsigned exact_powers = 28;
inline constexpr auto small_powers = [] {
  std::array<long double, exact_powers> powers{};
  long double power = 1;
  for (auto& entry : powers) {
    entry = power;
    power *= 10;
  }
  return powers;
}();

// The value convert_real gives a token whose digits, as a whole number, are `digits` (below
// 2^63), `decimals` of them after the point, with an exponent below 28 (0 when there is none):
// the same steps in the same precision. The digits are exact, and nothing here can overflow.
inline long double decimal_value(std::int64_t digits, unsigned decimals, unsigned exponent,
                                 bool exponent_negative) {
  long double value = static_cast<long double>(digits);
  if (decimals != 0) value /= small_powers[decimals];
  if (exponent != 0) {
    value = exponent_negative ? value / small_powers[exponent] : value * small_powers[exponent];
  }
  return value;
}

}  // namespace console_support
