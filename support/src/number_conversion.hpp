#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console_support/real_token.hpp"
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

using real_token::exact_powers;

// 10^0 to 10^27: exact in extended precision, so a table gives what repeated multiplication by
// ten gives.
inline constexpr auto small_powers = [] {
  std::array<extended::Extended, exact_powers> powers{};
  extended::Extended power = extended::from_integer(1);
  for (auto& entry : powers) {
    entry = power;
    power = extended::multiply(power, extended::from_integer(10));
  }
  return powers;
}();

}  // namespace console_support
