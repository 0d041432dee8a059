#include "number_conversion.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

namespace console_support {

namespace {

int digit_value(char character, unsigned base) {
  const unsigned decimal = static_cast<unsigned char>(character) - '0';
  if (decimal < 10) return decimal < base ? static_cast<int>(decimal) : -1;
  // Folding to lower case maps 'A' to 'F' onto 'a' to 'f'.
  const unsigned letter = (static_cast<unsigned char>(character) | 0x20u) - 'a';
  return letter < 6 && base == 16 ? static_cast<int>(letter + 10) : -1;
}

bool is_decimal(char character) {
  return character >= '0' && character <= '9';
}

using extended::Extended;

// 10^(32 j) as repeated multiplication by ten gives it, up to the last within the extended
// range: the steps from the nearest one below give any other power as they would from 1.
constexpr unsigned checkpoint_step = 32;
constexpr auto power_checkpoints = [] {
  std::array<Extended, 155> table{};  // 10^0 to 10^4928; 10^4960 is beyond the range
  Extended power = extended::from_integer(1);
  for (unsigned k = 0; k / checkpoint_step < table.size(); ++k) {
    if (k % checkpoint_step == 0) table[k / checkpoint_step] = power;
    power = extended::multiply(power, extended::from_integer(10));
  }
  return table;
}();

// 10^count, formed from 1 by repeated multiplication by ten; overflowed once beyond the range.
Extended power_of_ten(unsigned count) {
  if (count < exact_powers) return small_powers[count];
  const unsigned from = std::min<unsigned>(count / checkpoint_step, power_checkpoints.size() - 1);
  Extended power = power_checkpoints[from];
  for (unsigned k = from * checkpoint_step; k < count && !power.overflow; ++k) {
    power = extended::multiply(power, extended::from_integer(10));
  }
  return power;
}

// Below 2^64 every step v * 10 + digit is exact in extended precision, so whole numbers of up
// to 19 digits are gathered in an integer first; the extended arithmetic takes over after that,
// each step rounded.
struct DigitValue {
  std::uint64_t whole = 0;
  unsigned whole_digits = 0;
  Extended rounded;

  void add(char digit) {
    const auto value = static_cast<unsigned>(digit - '0');
    if (whole_digits < 19) {
      whole = whole * 10 + value;
      if (++whole_digits == 19) rounded = extended::from_integer(whole);
    } else {
      rounded = extended::add_digit(extended::multiply(rounded, extended::from_integer(10)), value);
    }
  }
  Extended value() const { return whole_digits < 19 ? extended::from_integer(whole) : rounded; }
};

}  // namespace

namespace {

// The digits of one base, most significant first; nothing when a character is not a digit of
// the base or the magnitude passes the limit. The base is a constant, so that the
// multiplication is cheap.
template <unsigned base>
std::optional<std::uint64_t> magnitude_of(std::string_view digits, std::uint64_t limit) {
  std::uint64_t magnitude = 0;
  for (char character : digits) {
    const int digit = digit_value(character, base);
    if (digit < 0) return std::nullopt;
    magnitude = magnitude * base + static_cast<unsigned>(digit);
    if (magnitude > limit) return std::nullopt;
  }
  return magnitude;
}

}  // namespace

std::optional<std::int32_t> convert_integer(std::string_view token) {
  std::size_t i = 0;
  const bool negative = i < token.size() && token[i] == '-';
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;

  // Decimal stops at the signed range; "$" and "%" may fill all 32 bits.
  std::optional<std::uint64_t> magnitude;
  if (i < token.size() && token[i] == '$') {
    magnitude = magnitude_of<16>(token.substr(i + 1), 0xFFFF'FFFFu);
    ++i;
  } else if (i < token.size() && token[i] == '%') {
    magnitude = magnitude_of<2>(token.substr(i + 1), 0xFFFF'FFFFu);
    ++i;
  } else {
    magnitude = magnitude_of<10>(token.substr(i), negative ? 2147483648u : 2147483647u);
  }
  if (!magnitude || i == token.size()) return std::nullopt;

  const auto pattern = static_cast<std::uint32_t>(*magnitude);
  return static_cast<std::int32_t>(negative ? 0u - pattern : pattern);
}

RealResult convert_real(std::string_view token) {
  std::size_t i = 0;
  const bool negative = i < token.size() && token[i] == '-';
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;

  DigitValue mantissa;
  std::size_t digits = 0;
  for (; i < token.size() && is_decimal(token[i]); ++i, ++digits) mantissa.add(token[i]);
  unsigned decimals = 0;
  if (i < token.size() && token[i] == '.') {
    for (++i; i < token.size() && is_decimal(token[i]); ++i, ++decimals) mantissa.add(token[i]);
  }
  if (digits + decimals == 0) return {0, 106};

  bool exponent_negative = false;
  unsigned exponent = 0;
  if (i < token.size() && (token[i] == 'E' || token[i] == 'e')) {
    ++i;
    exponent_negative = i < token.size() && token[i] == '-';
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
    if (i == token.size()) return {0, 106};
    // 10^5000 is beyond the extended range already; counting further changes nothing.
    constexpr unsigned exponent_cap = 5000;
    for (; i < token.size() && is_decimal(token[i]); ++i) {
      exponent = exponent * 10 + static_cast<unsigned>(token[i] - '0');
      if (exponent > exponent_cap) exponent = exponent_cap;
    }
  }
  if (i != token.size()) return {0, 106};

  Extended value = mantissa.value();
  if (decimals != 0) value = extended::divide(value, power_of_ten(decimals));
  // Multiplying by 10^0 = 1 changes nothing, so an absent exponent costs nothing. A power beyond
  // the extended range overflows whatever it is applied to, 0 and division included.
  if (exponent != 0) {
    const Extended scale = power_of_ten(exponent);
    value = exponent_negative ? extended::divide(value, scale) : extended::multiply(value, scale);
  }
  bool overflow = false;
  const double magnitude = extended::to_double(value, overflow);
  if (overflow) return {0, 205};
  return {negative ? -magnitude : magnitude, 0};
}

double real_token::decimal_value_by_steps(std::uint64_t digits, unsigned decimals, int exponent) {
  Extended value = extended::from_integer(digits);
  if (decimals != 0) value = extended::divide(value, small_powers[decimals]);
  const auto magnitude = static_cast<unsigned>(exponent < 0 ? -exponent : exponent);
  if (exponent < 0) value = extended::divide(value, small_powers[magnitude]);
  if (exponent > 0) value = extended::multiply(value, small_powers[magnitude]);
  bool overflow = false;
  return extended::to_double(value, overflow);
}

}  // namespace console_support
