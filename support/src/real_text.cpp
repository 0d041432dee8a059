#include "real_text.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "decimal_digits.hpp"

namespace console_support {

namespace {

__extension__ typedef unsigned __int128 uint128;

constexpr int max_digits = 16;
constexpr double sixteen_digits = 1e16;

// The `count` digits of a value (leading zeros included) ending just before `end`.
void put_digits(std::uint64_t value, int count, char* end) {
  for (; count >= 2; count -= 2) {
    end -= 2;
    std::memcpy(end, &digit_pairs[2 * (value % 100)], 2);
    value /= 100;
  }
  if (count == 1) end[-1] = static_cast<char>('0' + value % 10);
}

std::size_t put_unsigned(std::uint64_t value, char* out) {
  const int count = digit_count(value);
  put_digits(value, count, out + count);
  return static_cast<std::size_t>(count);
}

std::size_t put_zeros(std::size_t count, char* out) {
  std::memset(out, '0', count);
  return count;
}

// Fixed notation emulates the extended-precision steps in integers, so that no digit needs a
// conversion from the x87 unit (which reloads its control word twice per conversion). A
// fraction below 1 is held as an integer count of 2^-124: every value the steps produce fits,
// since the increment is at least 0.5 * 10^-16 > 2^-55 and its 64-bit significand therefore
// ends at or above 2^-118, and the steps that follow only drop low bits.
constexpr int fraction_bits = 124;
constexpr uint128 fraction_one = uint128{1} << fraction_bits;

constexpr int bit_length(uint128 value) {
  const auto high = static_cast<std::uint64_t>(value >> 64);
  return high != 0 ? 128 - std::countl_zero(high)
                   : 64 - std::countl_zero(static_cast<std::uint64_t>(value));
}

// Rounds to a 64-bit significand, to nearest with ties to even, as the x87 unit does. `sticky`
// tells that the exact value lies a little above `value` (bits below 2^-124 were cut).
constexpr uint128 round_to_extended(uint128 value, bool sticky = false) {
  const int length = bit_length(value);
  if (length <= 64) return value;
  const int dropped = length - 64;
  const uint128 unit = uint128{1} << dropped;
  const uint128 rest = value & (unit - 1);
  const uint128 half = unit >> 1;
  value -= rest;
  if (rest > half || (rest == half && (sticky || (value & unit) != 0))) value += unit;
  return value;
}

// 0.5 * 10^-p in 2^-124 units for p = 0 to 16: 0.5 divided by ten p times in extended
// precision, each quotient rounded to nearest with ties to even.
constexpr auto increments = [] {
  std::array<uint128, max_digits + 1> table{};
  table[0] = fraction_one / 2;
  for (std::size_t p = 1; p < table.size(); ++p) {
    const uint128 dividend = table[p - 1];
    // Scaled to fill 128 bits, so that 60 quotient bits lie below the 64 kept; the remainder
    // decides the rest.
    const int shift = 128 - bit_length(dividend);
    const uint128 scaled = dividend << shift;
    const uint128 quotient = scaled / 10;
    const bool sticky = scaled % 10 != 0;
    table[p] = round_to_extended(quotient, sticky) >> shift;
  }
  return table;
}();

// The first `count` decimals of a fraction as repeated multiplication by ten with a 64-bit
// significand gives them, when they are those of the exact fraction: each product is rounded by
// at most 2^-61, so after p steps the error is below 2^-61 * 10^p / 9 < 2^-10, and it can
// change a digit only where the exact fraction * 10^p lies that close to an integer. False
// there, and the steps must be taken one by one.
bool exact_decimals(uint128 fraction, int count, char* out) {
  const std::uint64_t power = powers_of_ten[static_cast<std::size_t>(count)];
  const uint128 low = uint128{static_cast<std::uint64_t>(fraction)} * power;
  const uint128 high = uint128{static_cast<std::uint64_t>(fraction >> 64)} * power;
  const uint128 top = high + static_cast<std::uint64_t>(low >> 64);  // the product >> 64
  // The ten bits after the point: all zeros or all ones is too close to an integer.
  const auto next_bits = static_cast<unsigned>(top >> (fraction_bits - 64 - 10)) & 1023;
  if (next_bits == 0 || next_bits == 1023) return false;
  put_digits(static_cast<std::uint64_t>(top >> (fraction_bits - 64)), count, out + count);
  return true;
}

// Integer parts of up to 16 digits: the fraction is rounded by adding 0.5 * 10^-p and its
// decimals taken by multiplying by ten, each step rounded to a 64-bit significand, which fixes
// the results of values that lie exactly halfway.
std::size_t fixed(bool negative, double magnitude, int decimals, char* out) {
  char* p = out;
  if (negative) *p++ = '-';
  auto integer = static_cast<std::uint64_t>(magnitude);
  const int rounded = std::min(decimals, max_digits - (integer == 0 ? 0 : digit_count(integer)));

  // The fraction of the double, exact where it reaches no lower than 2^-124; below that only
  // whether something was cut matters, since the sum with the increment keeps no such bits.
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const int biased = static_cast<int>(bits >> 52);
  std::uint64_t significand = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased != 0) significand |= std::uint64_t{1} << 52;
  const int exponent = (biased != 0 ? biased : 1) - 1075;  // magnitude = significand * 2^e
  uint128 fraction = 0;
  bool sticky = false;
  if (exponent < 0) {
    if (exponent > -53) significand &= (std::uint64_t{1} << -exponent) - 1;
    const int shift = fraction_bits + exponent;
    if (shift >= 0) {
      fraction = uint128{significand} << shift;
    } else if (shift > -64) {
      fraction = significand >> -shift;
      sticky = (significand & ((std::uint64_t{1} << -shift) - 1)) != 0;
    } else {
      sticky = significand != 0;
    }
  }

  fraction = round_to_extended(fraction + increments[static_cast<std::size_t>(rounded)], sticky);
  if (fraction >= fraction_one) {
    ++integer;
    fraction -= fraction_one;
  }

  p += put_unsigned(integer, p);
  if (decimals == 0) return static_cast<std::size_t>(p - out);
  *p++ = '.';
  if (rounded > 0 && !exact_decimals(fraction, rounded, p)) {
    for (int i = 0; i < rounded; ++i) {
      fraction = round_to_extended(fraction * 10);
      p[i] = static_cast<char>('0' + static_cast<int>(fraction >> fraction_bits));
      fraction &= fraction_one - 1;
    }
  }
  p += rounded;
  p += put_zeros(static_cast<std::size_t>(decimals - rounded), p);
  return static_cast<std::size_t>(p - out);
}

// The exact decimal digits of an integral double of at least 2^53, most significant first.
std::size_t integer_digits(double magnitude, char* out) {
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  std::uint64_t significand = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  int exponent = static_cast<int>((bits >> 52) & 0x7FF) - 1075;  // magnitude = significand * 2^e

  // Base 10^9 limbs, least significant first; 2^1024 needs 35 of them.
  constexpr std::uint32_t limb_base = 1'000'000'000;
  std::array<std::uint32_t, 40> limbs{};
  std::size_t used = 0;
  for (; significand != 0; significand /= limb_base) limbs[used++] = significand % limb_base;
  while (exponent > 0) {
    const int shift = std::min(exponent, 29);  // keeps limb << shift below 2^64
    exponent -= shift;
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < used; ++i) {
      const std::uint64_t product = (std::uint64_t{limbs[i]} << shift) + carry;
      limbs[i] = static_cast<std::uint32_t>(product % limb_base);
      carry = product / limb_base;
    }
    if (carry != 0) limbs[used++] = static_cast<std::uint32_t>(carry);
  }

  std::size_t count = put_unsigned(limbs[used - 1], out);
  for (std::size_t i = used - 1; i-- > 0;) {
    put_digits(limbs[i], 9, out + count + 9);
    count += 9;
  }
  return count;
}

// 10^-q for q = 0 to 291 as a 128-bit significand s and a shift: s * 2^-shift, at most 2^-126
// of the value below it and never above. Divided by ten step by step in 192 bits, each step
// cutting, so that the cut never exceeds a few units of the 192nd bit.
struct Reciprocal {
  uint128 significand;
  int shift;
};

constexpr std::size_t reciprocal_count = 292;

constexpr auto reciprocals = [] {
  std::array<Reciprocal, reciprocal_count> table{};
  // The running value: a 192-bit m with its top bit set, limbs[0] the most significant, and
  // the value m * 2^-scale.
  std::array<std::uint64_t, 3> limbs{std::uint64_t{1} << 63, 0, 0};
  int scale = 191;
  for (std::size_t q = 0; q < table.size(); ++q) {
    table[q] = {(uint128{limbs[0]} << 64) | limbs[1], scale - 64};
    // 16 m / 10, which lies between 2^191 and 2^193, limb by limb from the top.
    const std::array<std::uint64_t, 4> sixteen{limbs[0] >> 60, (limbs[0] << 4) | (limbs[1] >> 60),
                                               (limbs[1] << 4) | (limbs[2] >> 60), limbs[2] << 4};
    std::array<std::uint64_t, 4> quotient{};
    uint128 remainder = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const uint128 dividend = (remainder << 64) | sixteen[i];
      quotient[i] = static_cast<std::uint64_t>(dividend / 10);
      remainder = dividend % 10;
    }
    if (quotient[0] != 0) {
      // 8 m / 10 instead.
      limbs = {(quotient[0] << 63) | (quotient[1] >> 1), (quotient[1] << 63) | (quotient[2] >> 1),
               (quotient[2] << 63) | (quotient[3] >> 1)};
      scale += 3;
    } else {
      limbs = {quotient[1], quotient[2], quotient[3]};
      scale += 4;
    }
  }
  return table;
}();

// The first 17 digits of an integral double of at least 10^16 (cut, not rounded) and the
// number of digits of the whole; false in the rare case that a product with a power of ten
// cut to 128 bits cannot tell, which the exact digits then decide.
bool leading_digits(double magnitude, std::uint64_t& first17, int& count) {
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const std::uint64_t significand =
      (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const int exponent = static_cast<int>(bits >> 52) - 1075;  // magnitude = significand * 2^e
  if (exponent <= 11) {
    // Below 2^64: the integer itself.
    const std::uint64_t integer = significand << exponent;
    count = digit_count(integer);
    first17 = integer / powers_of_ten[static_cast<std::size_t>(count - 17)];
    return true;
  }
  // 10^k <= 2^(52 + e) <= magnitude < 2^(53 + e) < 2 * 10^(k + 1): k + 1 or k + 2 digits.
  // 78913 / 2^18 gives floor(n log10 2) exactly for n up to 1650.
  const int k = (52 + exponent) * 78913 >> 18;
  const int q = k - 16;
  const Reciprocal& reciprocal = reciprocals[static_cast<std::size_t>(q)];
  // magnitude / 10^q = significand * r * 2^(e - shift), between 10^16 and 2 * 10^17, and at
  // most 2^-68 below the exact quotient.
  const uint128 low = uint128{significand} * static_cast<std::uint64_t>(reciprocal.significand);
  const uint128 high =
      uint128{significand} * static_cast<std::uint64_t>(reciprocal.significand >> 64);
  // The product is high * 2^64 + low; the point lies `point` bits up, at least 121.
  const int point = reciprocal.shift - exponent;
  const uint128 top = high + static_cast<std::uint64_t>(low >> 64);  // product >> 64
  const auto quotient = static_cast<std::uint64_t>(top >> (point - 64));
  // The 64 bits after the point: all ones means the exact quotient may reach the next integer.
  const int after = point - 128;  // bits of `top` below the first 64 fraction bits
  const std::uint64_t fraction =
      after >= 0 ? static_cast<std::uint64_t>(top >> after)
                 : static_cast<std::uint64_t>((top << -after) |
                                              (static_cast<std::uint64_t>(low) >> (64 + after)));
  if (fraction == ~std::uint64_t{0}) return false;
  if (quotient >= powers_of_ten[17]) {
    first17 = quotient / 10;
    count = k + 2;
  } else {
    first17 = quotient;
    count = k + 1;
  }
  return true;
}

// Integer parts of more than 16 digits: the first 16 significant digits, rounded half-up on
// the 17th from 19 digits on; the rest are zeros. Returns the digit count, which grows by one
// when the rounding carries out of the first digit.
std::size_t large_integer(double magnitude, char* digits) {
  std::uint64_t first17 = 0;
  int count = 0;
  if (!leading_digits(magnitude, first17, count)) {
    char exact[max_real_text];
    count = static_cast<int>(integer_digits(magnitude, exact));
    first17 = 0;
    for (int i = 0; i < 17; ++i)
      first17 = first17 * 10 + static_cast<std::uint64_t>(exact[i] - '0');
  }
  std::uint64_t first16 = first17 / 10;
  if (count >= 19 && first17 % 10 >= 5) {
    ++first16;
    if (first16 == powers_of_ten[max_digits]) {
      first16 = powers_of_ten[max_digits - 1];
      ++count;
    }
  }
  put_digits(first16, max_digits, digits + max_digits);
  put_zeros(static_cast<std::size_t>(count - max_digits), digits + max_digits);
  return static_cast<std::size_t>(count);
}

// " 1.234567890123456E+040": sixteen significant digits and an exponent of three or more.
std::size_t scientific(bool negative, const char* digits, std::size_t count, char* out) {
  char* p = out;
  *p++ = negative ? '-' : ' ';
  *p++ = digits[0];
  *p++ = '.';
  std::memcpy(p, digits + 1, max_digits - 1);
  p += max_digits - 1;
  *p++ = 'E';
  *p++ = '+';
  const auto exponent = static_cast<std::uint64_t>(count - 1);
  if (exponent < 100) *p++ = '0';
  p += put_unsigned(exponent, p);
  return static_cast<std::size_t>(p - out);
}

}  // namespace

std::size_t real_text(double value, std::int32_t decimals, char* out) {
  // Classified by its bits: comparing a signalling NaN would itself trap.
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const bool negative = (bits >> 63) != 0;
  const std::uint64_t magnitude_bits = bits & ~(std::uint64_t{1} << 63);
  constexpr std::uint64_t infinity_bits = 0x7FF0'0000'0000'0000;
  if (magnitude_bits > infinity_bits) return std::strlen(std::strcpy(out, "NaN"));
  if (magnitude_bits == infinity_bits) {
    return std::strlen(std::strcpy(out, negative ? "-Inf" : "Inf"));
  }

  const double magnitude = std::bit_cast<double>(magnitude_bits);
  const int places = std::clamp(decimals, 0, max_digits);
  if (magnitude < sixteen_digits) return fixed(negative, magnitude, places, out);

  char digits[max_real_text];
  const std::size_t count = large_integer(magnitude, digits);
  if (count > 36) return scientific(negative, digits, count, out);
  char* p = out;
  if (negative) *p++ = '-';
  std::memcpy(p, digits, count);
  p += count;
  if (places > 0) {
    *p++ = '.';
    p += put_zeros(static_cast<std::size_t>(places), p);
  }
  return static_cast<std::size_t>(p - out);
}

}  // namespace console_support
