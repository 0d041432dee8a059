#include "number_conversion.hpp"

#include <array>
#include <cstddef>

#include "fpu.hpp"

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

// 10^count, formed from 1 by repeated multiplication by ten.
long double power_of_ten(unsigned count) noexcept {
  if (count < exact_powers) return small_powers[count];
  long double power = small_powers[exact_powers - 1];
  for (unsigned i = exact_powers - 1; i < count; ++i) power *= 10;
  return power;
}

// Below 2^64 every step v * 10 + digit is exact in extended precision, so whole numbers of up
// to 19 digits are gathered in an integer first; the extended arithmetic takes over after that.
struct DigitValue {
  std::uint64_t whole = 0;
  unsigned whole_digits = 0;
  long double extended = 0;

  void add(char digit) {
    const auto value = static_cast<unsigned>(digit - '0');
    if (whole_digits < 19) {
      whole = whole * 10 + value;
      if (++whole_digits == 19) extended = static_cast<long double>(whole);
    } else {
      extended = extended * 10 + value;
    }
  }
  long double value() const {
    return whole_digits < 19 ? static_cast<long double>(whole) : extended;
  }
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

std::optional<long double> convert_real(std::string_view token) {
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

  long double value = mantissa.value();
  if (decimals != 0) value /= power_of_ten(decimals);
  // Multiplying by 10^0 = 1 changes nothing, so an absent exponent costs nothing.
  if (exponent != 0) {
    // An overflow here (a power or a product beyond the extended range) is the statement's: the
    // largest extended value, which no double holds, makes the statement's store raise it. A
    // power beyond the range stands as that value too, so that 0 times it is no invalid 0 * inf.
    const fpu::OverflowMasked masked;
    const long double scale = masked.result(power_of_ten(masked.operand(exponent)));
    value = masked.result(exponent_negative ? value / scale : value * scale);
  }
  return negative ? -value : value;
}

}  // namespace console_support
