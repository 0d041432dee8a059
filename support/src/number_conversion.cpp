#include "number_conversion.hpp"

#include <cstddef>

#include "fpu.hpp"

namespace console_support {

namespace {

int digit_value(char character, unsigned base) {
  int value = -1;
  if (character >= '0' && character <= '9') {
    value = character - '0';
  } else if (character >= 'A' && character <= 'F') {
    value = character - 'A' + 10;
  } else if (character >= 'a' && character <= 'f') {
    value = character - 'a' + 10;
  }
  return value < static_cast<int>(base) ? value : -1;
}

bool is_decimal(char character) {
  return character >= '0' && character <= '9';
}

// 10^count, formed from 1 by repeated multiplication by ten.
long double power_of_ten(unsigned count) {
  long double power = 1;
  for (unsigned i = 0; i < count; ++i) power *= 10;
  return power;
}

}  // namespace

std::optional<std::int32_t> convert_integer(std::string_view token) {
  std::size_t i = 0;
  const bool negative = i < token.size() && token[i] == '-';
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;

  unsigned base = 10;
  if (i < token.size() && token[i] == '$') {
    base = 16;
    ++i;
  } else if (i < token.size() && token[i] == '%') {
    base = 2;
    ++i;
  }
  if (i == token.size()) return std::nullopt;

  // Decimal stops at the signed range; "$" and "%" may fill all 32 bits.
  const std::uint64_t limit = base != 10 ? 0xFFFF'FFFFu : negative ? 2147483648u : 2147483647u;
  std::uint64_t magnitude = 0;
  for (; i < token.size(); ++i) {
    const int digit = digit_value(token[i], base);
    if (digit < 0) return std::nullopt;
    magnitude = magnitude * base + static_cast<unsigned>(digit);
    if (magnitude > limit) return std::nullopt;
  }

  const auto pattern = static_cast<std::uint32_t>(magnitude);
  return static_cast<std::int32_t>(negative ? 0u - pattern : pattern);
}

std::optional<long double> convert_real(std::string_view token) {
  std::size_t i = 0;
  const bool negative = i < token.size() && token[i] == '-';
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;

  long double value = 0;
  std::size_t digits = 0;
  for (; i < token.size() && is_decimal(token[i]); ++i, ++digits)
    value = value * 10 + (token[i] - '0');
  unsigned decimals = 0;
  if (i < token.size() && token[i] == '.') {
    for (++i; i < token.size() && is_decimal(token[i]); ++i, ++decimals) {
      value = value * 10 + (token[i] - '0');
    }
  }
  if (digits + decimals == 0) return std::nullopt;

  bool exponent_negative = false;
  unsigned exponent = 0;
  if (i < token.size() && (token[i] == 'E' || token[i] == 'e')) {
    ++i;
    exponent_negative = i < token.size() && token[i] == '-';
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
    if (i == token.size()) return std::nullopt;
    // 10^5000 is beyond the extended range already; counting further changes nothing.
    constexpr unsigned exponent_cap = 5000;
    for (; i < token.size() && is_decimal(token[i]); ++i) {
      exponent = exponent * 10 + static_cast<unsigned>(token[i] - '0');
      if (exponent > exponent_cap) exponent = exponent_cap;
    }
  }
  if (i != token.size()) return std::nullopt;

  value /= power_of_ten(decimals);
  const long double scale = power_of_ten(exponent);
  fpu::raise_pending();
  value = exponent_negative ? value / scale : value * scale;
  fpu::raise_pending();
  return negative ? -value : value;
}

}  // namespace console_support
