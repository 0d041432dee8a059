#include "real_text.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace console_support {

namespace {

constexpr int max_digits = 16;
constexpr double sixteen_digits = 1e16;

std::size_t put_unsigned(std::uint64_t value, char* out) {
  char digits[20];
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  std::reverse_copy(digits, digits + count, out);
  return count;
}

std::size_t put_zeros(std::size_t count, char* out) {
  std::memset(out, '0', count);
  return count;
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
    char group[9];
    std::uint32_t limb = limbs[i];
    for (int d = 8; d >= 0; --d, limb /= 10) group[d] = static_cast<char>('0' + limb % 10);
    std::memcpy(out + count, group, 9);
    count += 9;
  }
  return count;
}

// Integer parts of more than 16 digits: the first 16 significant digits, rounded half-up on
// the 17th from 19 digits on, the rest written as zeros. Returns the digit count, which grows
// by one when the rounding carries out of the first digit.
std::size_t large_integer(double magnitude, char* digits) {
  std::size_t count = integer_digits(magnitude, digits);
  if (count >= 19 && digits[max_digits] >= '5') {
    int i = max_digits - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      std::memmove(digits + 1, digits, count);
      digits[0] = '1';
      ++count;
    }
  }
  put_zeros(count - max_digits, digits + max_digits);
  return count;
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

// Integer parts of up to 16 digits: the fraction is rounded by adding 0.5 * 10^-p and its
// decimals taken by multiplying by ten, all in extended precision, which fixes the results of
// values that lie exactly halfway.
std::size_t fixed(bool negative, double magnitude, int decimals, char* out) {
  char* p = out;
  if (negative) *p++ = '-';
  auto integer = static_cast<std::uint64_t>(magnitude);
  int integer_digits = 0;
  for (std::uint64_t rest = integer; rest != 0; rest /= 10) ++integer_digits;
  const int rounded = std::min(decimals, max_digits - integer_digits);

  long double increment = 0.5L;
  for (int i = 0; i < rounded; ++i) increment /= 10;
  long double fraction = static_cast<long double>(magnitude) - static_cast<long double>(integer);
  fraction += increment;
  if (fraction >= 1) {
    ++integer;
    fraction -= 1;
  }

  p += put_unsigned(integer, p);
  if (decimals == 0) return static_cast<std::size_t>(p - out);
  *p++ = '.';
  for (int i = 0; i < rounded; ++i) {
    fraction *= 10;
    const int digit = static_cast<int>(fraction);
    fraction -= digit;
    *p++ = static_cast<char>('0' + digit);
  }
  p += put_zeros(static_cast<std::size_t>(decimals - rounded), p);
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
