#pragma once

// Extended precision as the x87 unit computes in its 64-bit precision mode: a 64-bit
// significand, the 15-bit exponent's range with gradual underflow below it, and every result
// rounded to nearest with ties to even. Only the operations that reading a real needs, in
// integer arithmetic, so that every processor gives the same bits.

#include <bit>
#include <cstdint>

namespace console_support::extended {

__extension__ typedef unsigned __int128 uint128;

// The weight of the significand's lowest bit: from the subnormals' and the smallest normal
// values' 2^-16445 up to the largest values' 2^16320.
inline constexpr int min_exponent = -16382 - 63;
inline constexpr int max_exponent = 16383 - 63;

// significand * 2^exponent. A normal value has the significand's top bit set; a subnormal one
// (and zero) has it clear and min_exponent. `overflow` is the overflow flag, which stays with
// every result computed from the value: once raised the value no longer matters.
struct Extended {
  std::uint64_t significand = 0;
  int exponent = min_exponent;
  bool overflow = false;
};

constexpr int bit_width(uint128 value) {
  const auto high = static_cast<std::uint64_t>(value >> 64);
  return high != 0 ? 128 - std::countl_zero(high)
                   : std::bit_width(static_cast<std::uint64_t>(value));
}

// (m + a fraction when `sticky`) * 2^exponent, rounded. With `sticky` m must have bits below
// the 64 kept, so that the fraction only breaks a tie.
constexpr Extended round(uint128 m, int exponent, bool sticky = false) {
  if (m == 0) return {};
  int dropped = bit_width(m) - 64;
  if (exponent + dropped < min_exponent) dropped = min_exponent - exponent;
  Extended result{0, exponent + dropped};
  if (dropped <= 0) {
    result.significand = static_cast<std::uint64_t>(m << -dropped);
    return result;
  }
  uint128 kept = 0, rest = m, half = 0;
  if (dropped < 128) {
    kept = m >> dropped;
    rest = m & ((uint128{1} << dropped) - 1);
    half = uint128{1} << (dropped - 1);
  } else if (dropped == 128) {
    half = uint128{1} << 127;
  } else {
    return {0, min_exponent};  // below half the smallest subnormal
  }
  if (rest > half || (rest == half && (sticky || (kept & 1) != 0))) ++kept;
  if (kept >> 64 != 0) {  // rounded up to the next power of two
    kept >>= 1;
    ++result.exponent;
  }
  result.significand = static_cast<std::uint64_t>(kept);
  result.overflow = result.exponent > max_exponent;
  return result;
}

// Exact, as every integer below 2^64 is.
constexpr Extended from_integer(std::uint64_t value) {
  if (value == 0) return {};
  const int shift = std::countl_zero(value);
  return {value << shift, -shift};
}

constexpr Extended multiply(Extended a, Extended b) {
  if (a.overflow || b.overflow) return {0, 0, true};
  if (a.significand == 0 || b.significand == 0) return {};
  return round(uint128{a.significand} * b.significand, a.exponent + b.exponent);
}

// `b` is not zero.
constexpr Extended divide(Extended a, Extended b) {
  if (a.overflow || b.overflow) return {0, 0, true};
  if (a.significand == 0) return {};
  const int a_shift = std::countl_zero(a.significand);
  const int b_shift = std::countl_zero(b.significand);
  const std::uint64_t dividend = a.significand << a_shift;
  const std::uint64_t divisor = b.significand << b_shift;
  // 64 quotient bits, and 64 more from the remainder: the lowest of them, and whether anything
  // remains below, decide the rounding wherever it falls.
  const int shift = dividend >= divisor ? 63 : 64;
  const uint128 numerator = uint128{dividend} << shift;
  const auto high = static_cast<std::uint64_t>(numerator / divisor);
  const uint128 remainder = numerator % divisor;
  const uint128 low_numerator = remainder << 64;
  const auto low = static_cast<std::uint64_t>(low_numerator / divisor);
  const bool sticky = low_numerator % divisor != 0;
  const int exponent = (a.exponent - a_shift) - (b.exponent - b_shift) - shift - 64;
  return round(uint128{high} << 64 | low, exponent, sticky);
}

// a + digit for a whole number a, as a digit is added to the number read so far.
constexpr Extended add_digit(Extended a, unsigned digit) {
  if (a.overflow) return a;
  if (digit == 0) return a;
  if (a.significand == 0) return from_integer(digit);
  // A digit is below half a unit of a value whose lowest bit weighs 2^5 or more.
  if (a.exponent >= 5) return a;
  if (a.exponent >= 0) return round((uint128{a.significand} << a.exponent) + digit, 0);
  return round(uint128{a.significand} + (uint128{digit} << -a.exponent), a.exponent);
}

// The magnitude rounded to a double, to nearest with ties to even, with gradual underflow.
// `overflow` tells a value beyond the largest double after the rounding, or an extended
// overflow before it.
constexpr double to_double(Extended a, bool& overflow) {
  overflow = a.overflow;
  if (a.overflow || a.significand == 0) return 0;
  // The weight of the double's lowest bit: 53 bits kept, but none below 2^-1074.
  int dropped = std::bit_width(a.significand) - 53;
  if (a.exponent + dropped < -1074) dropped = -1074 - a.exponent;
  std::uint64_t kept = 0;
  if (dropped <= 0) {
    kept = a.significand << -dropped;
  } else if (dropped <= 64) {
    const uint128 m = a.significand;
    const uint128 rest = m & ((uint128{1} << dropped) - 1);
    const uint128 half = uint128{1} << (dropped - 1);
    kept = static_cast<std::uint64_t>(m >> dropped);
    if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
  }
  // Normal: kept from 2^52 to 2^53, and the biased exponent less one in the exponent field, so
  // that the leading bit adds the one (and a carry to 2^53 the next). Subnormal: kept below
  // 2^52 and a field of 0.
  const int field = a.exponent + dropped + 1074;
  if (field + static_cast<int>(kept >> 52) >= 2047) {
    overflow = true;
    return 0;
  }
  return std::bit_cast<double>((static_cast<std::uint64_t>(field) << 52) + kept);
}

}  // namespace console_support::extended
