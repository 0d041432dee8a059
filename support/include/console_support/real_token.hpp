#pragma once

// The usual real token, read in place in a TextFile's buffer and converted in integer
// arithmetic: an optional sign, up to eight digits with at most one point among them, then
// optionally an exponent of one or two digits, ending in a received blank. Inline, so that a
// statement that reads reals costs no call in the usual case; every other token goes to the
// library's own read_real, which gives the same values. The conversion is the one of the
// extended-precision steps (multiplying by ten digit by digit, dividing by the power of ten of
// the decimals, applying the exponent, each step rounded to 64 bits, then rounding to a double)
// wherever its result can differ from one rounding of the exact value, and that one rounding
// elsewhere.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "console_support/integer_text.hpp"
#include "console_support/text_file.hpp"
#include "console_support/token_marks.hpp"

namespace console_support::real_token {

__extension__ typedef unsigned __int128 uint128;

// 10^0 to 10^27 are exact in extended precision: an exponent below this takes no rounding of
// its own.
inline constexpr unsigned exact_powers = 28;

// The magnitude that the steps give a token whose digits, as a whole number, are `digits`
// (below 2^64), `decimals` of them after the point, and an exponent, both below 28 in
// magnitude; nothing of it can overflow.
double decimal_value_by_steps(std::uint64_t digits, unsigned decimals, int exponent);

// 10^q for q from -41 to 27 to 64 bits (cut below, exact from 10^0 on, 10^q being 5^q * 2^q),
// and what the exponent field of the double takes from it: the weight of the top 63 bits of the
// top 64 of its product with a normal significand to the double's lowest bit, and the field's
// bias less one. A usual token's value in one multiplication. Two arrays in one object, so that
// one address reaches both by the index.
inline constexpr int lowest_short_power = -41;
inline constexpr std::size_t short_power_count = 27 - lowest_short_power + 1;
struct ShortPowers {
  std::array<std::uint64_t, short_power_count> significands;
  std::array<int, short_power_count> fields;
};
inline constexpr ShortPowers short_powers = [] {
  constexpr auto bit_width = [](uint128 value) {
    int width = 0;
    for (; value != 0; value >>= 1) ++width;
    return width;
  };
  ShortPowers table{};
  const auto put = [&](int q, uint128 significand, int exponent) {
    const int shift = 128 - bit_width(significand);
    const auto at = static_cast<std::size_t>(q - lowest_short_power);
    table.significands[at] = static_cast<std::uint64_t>(significand << shift >> 64);
    table.fields[at] = exponent - shift + 128 + 10 + 1074;
  };
  uint128 power = 1;
  for (int q = 0; q <= 27; ++q, power *= 10) put(q, power, 0);
  // 10^-m = 2^-m / 5^m, and 2^k / 5^m by long division, one bit at a time: 5^41 has 96 bits.
  uint128 five_power = 1;
  for (int m = 1; m <= -lowest_short_power; ++m) {
    five_power *= 5;
    const int k = bit_width(five_power) + 63;  // the quotient gets 64 bits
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

// decimal_value_by_steps for the usual tokens (digits below 2^53, at most 14 decimals, an
// exponent below 28 in magnitude), whose digits times 10^q (q being the exponent less the
// decimals) is their exact value, mostly without the steps. Rounding to 64 bits after each
// step moves the value by less than 2.01 units of the 64th bit in all, which changes the double
// it rounds to only where the exact value lies that close to halfway between two doubles. The
// product of the digits and the power cut to 64 bits has 127 or 128 bits, of which the top 63
// lie less than 1.5 units of their lowest bit below the exact value (three of the 64th); so they
// give the double unless their 10 bits below the double's 53 lie from 3 units below a half to 1
// above, and there the steps do. A whole number takes the same way: its power is 1, and its
// product is exact.
[[gnu::always_inline]] inline double decimal_value(std::uint64_t digits, std::ptrdiff_t q,
                                                   unsigned decimals) {
  if (digits == 0) return 0;
  const auto at = static_cast<std::size_t>(q - lowest_short_power);
  const int shift = std::countl_zero(digits);
  const auto high =
      static_cast<std::uint64_t>(uint128{digits << shift} * short_powers.significands[at] >> 64);
  const auto full = static_cast<unsigned>(high >> 63);
  const std::uint64_t top = high >> full;
  if ((top & 0x3FF) - 0x1FD < 5) [[unlikely]] {
    return decimal_value_by_steps(digits, decimals,
                                  static_cast<int>(q) + static_cast<int>(decimals));
  }
  // Normal: the biased exponent less one in the exponent field, so that the leading bit adds
  // the one, and a carry out of the 53 bits from rounding up the next.
  const int field = short_powers.fields[at] + static_cast<int>(full) - shift;
  return std::bit_cast<double>((static_cast<std::uint64_t>(field) << 52) + (top >> 10) +
                               (top >> 9 & 1));
}

// The loads below reach at most 16 bytes past the read position, which stays within the room
// that a refill leaves free; bytes past the end of what was received are loaded but never
// taken, since the token ends before them.
inline constexpr unsigned longest = 15;
static_assert(free_after_refill >= 16 + longest + 1);

// A mask of the bytes of a word before the byte at `point`: all of them when it lies beyond.
[[gnu::always_inline]] inline std::uint64_t bytes_before(unsigned point) {
  return point < 8 ? (1ull << 8 * point) - 1 : ~0ull;
}

// Where the token at the read position ends, the place of the first byte below 33 among the 16
// there, whose first and second word are `head` and `tail`; 16 when there is none. From the
// words, in a few steps each, because where the next token starts waits for it; a compare of
// the 16 bytes at once gives it later. The branch goes the same way for most tokens of a file,
// whose numbers have much the same length.
[[gnu::always_inline]] inline unsigned token_length(std::uint64_t head, std::uint64_t tail) {
  const std::uint64_t in_head = integer_text::below_33(head);
  if (in_head != 0) return static_cast<unsigned>(std::countr_zero(in_head)) / 8;
  return 8 + static_cast<unsigned>(std::countr_zero(integer_text::below_33(tail))) / 8;
}

// Whether a byte below 33 is one of the blanks that end a token: space, tab, CR and LF.
[[gnu::always_inline]] inline bool is_blank_below_33(char byte) {
  constexpr std::uint64_t blanks = (1ull << ' ') | (1ull << '\t') | (1ull << '\r') | (1ull << '\n');
  return (blanks >> (static_cast<unsigned char>(byte) & 63) & 1) != 0;
}

// The usual token at the read position: its value and the place of the blank after it; false
// for every other token.
//
// A run of such tokens is read as fast as the conversion of one overlaps the next ones, which
// it does less the longer the chains of steps from the loaded bytes to the value and to the next
// read position. So both are kept short: where the token ends is found from the two words at
// the read position, its point and its exponent's letter from the 16 bytes there at once,
// without a branch on the bytes but the one on which word the end lies in; the digits are
// taken from words loaded at the read position, the point cut out by a mask of the bytes in
// front of it; and the token's form is checked beside the conversion, not before it.
[[gnu::always_inline]] inline bool usual(const TextFile& file, double& value, std::size_t& after) {
  using integer_text::load_word;
  const std::size_t position = file.position;
  const char* const first = file.buffer.data() + position;
  const std::uint64_t at_first = load_word(first);
  const unsigned length = token_length(at_first, load_word(first + 8));
  if (length > longest || position + length >= file.end || !is_blank_below_33(first[length])) {
    return false;
  }
  const token_marks::Marks marks = token_marks::marks(first);

  const auto lead = static_cast<char>(at_first);
  const bool negative = lead == '-';
  // By arithmetic, not a branch: signs come in any order.
  const unsigned sign = negative || lead == '+' ? 1 : 0;
  // The digits from the first one on, with the bytes from the point on moved down by one. The
  // words are loaded at fixed places and picked by the sign, so that no load waits for it.
  const auto point = static_cast<unsigned>(std::countr_zero(marks.points | 1u << 16));
  const std::uint64_t kept = bytes_before(point) >> 8 * sign;
  const std::uint64_t at_second = load_word(first + 1);
  const std::uint64_t at_third = load_word(first + 2);
  const std::uint64_t from_digit = sign != 0 ? at_second : at_first;
  const std::uint64_t after_point = sign != 0 ? at_third : at_second;
  const std::uint64_t digits = (from_digit & kept) | (after_point & ~kept);
  const std::uint64_t values = digits - 0x3030'3030'3030'3030;
  const std::uint64_t not_digits = integer_text::not_digits(digits);

  const auto letter = static_cast<unsigned>(std::countr_zero(marks.letters | 1u << 16));
  unsigned mantissa_end = length;
  std::ptrdiff_t exponent = 0;
  if (letter < length) {
    // The letter, an optional sign, and one or two digits, the last two bytes of the token.
    mantissa_end = letter;
    const char exponent_sign = first[letter + 1];
    const bool exponent_negative = exponent_sign == '-';
    const unsigned start = letter + 1 + (exponent_negative || exponent_sign == '+' ? 1 : 0);
    const unsigned count = length - start;
    if (count - 1 > 1) return false;
    const auto ones = static_cast<unsigned char>(first[length - 1] - '0');
    const unsigned tens = count == 2 ? static_cast<unsigned char>(first[length - 2] - '0') : 0u;
    const unsigned magnitude = tens * 10u + ones;
    // A tens byte that is no digit makes the magnitude 100 or more.
    if (ones > 9 || magnitude >= exact_powers) return false;
    exponent = exponent_negative ? -std::ptrdiff_t{magnitude} : std::ptrdiff_t{magnitude};
  }
  const bool has_point = point < mantissa_end;
  const unsigned count = mantissa_end - sign - (has_point ? 1 : 0);
  // The digits moved to the top of the word, so that the bytes below are leading zeros; the
  // check looks at their flags only, which are exact up to the first byte that is no digit.
  const unsigned align = (0u - 8 * count) & 63;
  if (count - 1 >= 8 || (not_digits << align) != 0) return false;
  const unsigned decimals = has_point ? mantissa_end - point - 1 : 0;

  // The rounding is the same for both signs, which is then set by a mask rather than a branch
  // (zero's as well: -0).
  const double magnitude =
      decimal_value(integer_text::aligned_value(values << align), exponent - decimals, decimals);
  value = std::bit_cast<double>(std::bit_cast<std::uint64_t>(magnitude) |
                                std::uint64_t{integer_text::sign_bit(negative)} << 63);
  after = position + length;
  return true;
}

}  // namespace console_support::real_token
