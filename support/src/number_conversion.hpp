#pragma once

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

// The value convert_real gives a token of at most 19 digits, `decimals` of them after the point
// (at most 27), with no exponent: the digits as a whole number divided by 10^decimals.
long double decimal_value(std::uint64_t digits, unsigned decimals);

}  // namespace console_support
