#pragma once

// The usual number tokens, read in place: a token of at most 15 bytes at the read position that
// ends in a received blank, classified from loads of the bytes at the read position and
// converted from 8-byte words. Its length comes from the bytes, not from the conversion, so
// that the next read position is known early and the next statement need not wait for the
// digits. Every other token is left to the general way, which gives the same values.

#include <bit>
#include <cstdint>
#include <cstring>

#include "console_support/integer_text.hpp"
#include "console_support/text_file.hpp"
#include "decimal_digits.hpp"
#include "number_conversion.hpp"

namespace console_support::usual_token {

// Loads of up to 24 bytes from a received byte need this much room in the buffer, which a refill
// leaves free. Bytes past the end of what was received are loaded but never taken: a usual
// token ends before them.
inline constexpr std::size_t room = 32;
static_assert(room <= free_after_refill);
inline constexpr unsigned longest = 15;

// The top bit of each byte of a word set where the byte is a decimal digit, and only there: '0'
// to '9' and no other byte become 0 to 9 by the exclusive or, and 118 added to a byte's low
// seven bits sets its top bit from 10 on and carries into no other byte.
[[gnu::always_inline]] inline std::uint64_t digit_bytes(std::uint64_t word) {
  constexpr std::uint64_t tops = 0x8080'8080'8080'8080;
  const std::uint64_t values = word ^ 0x3030'3030'3030'3030;
  return ~(((values & ~tops) + 0x7676'7676'7676'7676) | values) & tops;
}

// The bytes' top bits gathered into eight bits, the first byte's lowest: the multiplication
// moves each to a place of its own in the top byte, with no carry.
[[gnu::always_inline]] inline unsigned byte_bits(std::uint64_t tops) {
  return static_cast<unsigned>((tops * 0x0002'0408'1020'4081) >> 56);
}

using integer_text::load_word;
using integer_text::sign_bit;
using integer_text::with_sign;
using integer_text::word_value;

// The value of `count` (1 to 8) digits at `at`.
[[gnu::always_inline]] inline std::uint32_t eight_digits(const char* at, unsigned count) {
  return word_value(load_word(at), count);
}

// The blanks that end a token: space, tab, CR and LF.
[[gnu::always_inline]] inline bool is_blank(char byte) {
  constexpr std::uint64_t blanks = (1ull << ' ') | (1ull << '\t') | (1ull << '\r') | (1ull << '\n');
  const auto code = static_cast<unsigned char>(byte);
  return code <= ' ' && ((blanks >> code) & 1) != 0;
}

// The value of `count` (0 to 15) digits at `at`.
[[gnu::always_inline]] inline std::uint64_t digits_value(const char* at, unsigned count) {
  if (count == 0) return 0;
  if (count <= 8) return eight_digits(at, count);
  return eight_digits(at, 8) * powers_of_ten[count - 8] + eight_digits(at + 8, count - 8);
}

using integer_text::integer_by_digits;

// The same integer ending in a received blank: its value and the blank's place. An eleventh digit
// is no blank.
[[gnu::always_inline]] inline bool integer(const TextFile& file, std::int32_t& value,
                                           const char*& after) {
  return integer_by_digits(file, value, after) && is_blank(*after);
}

// A real at the read position of the form that real_token::usual reads, but with up to 15
// digits, at most 15 bytes ending in a received byte that is neither digit nor point: its value
// and that byte's place, which the caller checks to be a blank (a second point is none). The
// token is classified from its digits and the byte after the first run of them. False for every
// other token.
[[gnu::always_inline]] inline bool long_real(const TextFile& file, double& value,
                                             const char*& after) {
  if (file.position >= file.end) return false;
  const char* const first = file.buffer.data() + file.position;
  const unsigned digits =
      byte_bits(digit_bytes(load_word(first))) | byte_bits(digit_bytes(load_word(first + 8))) << 8;
  const bool negative = *first == '-';
  const unsigned sign = negative || *first == '+' ? 1 : 0;
  const unsigned point = sign + static_cast<unsigned>(std::countr_zero(~(digits >> sign)));
  const bool has_point = first[point] == '.';
  const unsigned decimals =
      has_point ? static_cast<unsigned>(std::countr_zero(~(digits >> (point + 1)))) : 0;
  const unsigned end = has_point ? point + 1 + decimals : point;
  if (point - sign + decimals == 0) return false;

  unsigned length = end;
  unsigned exponent = 0;
  bool exponent_negative = false;
  if ((first[end] | 0x20) == 'e') {
    exponent_negative = first[end + 1] == '-';
    const unsigned start = end + 1 + (exponent_negative || first[end + 1] == '+' ? 1 : 0);
    const auto count = static_cast<unsigned>(std::countr_zero(~(digits >> start)));
    if (count == 0 || count > 2) return false;
    exponent =
        count == 1 ? first[start] - '0' : (first[start] - '0') * 10 + (first[start + 1] - '0');
    if (exponent >= exact_powers) return false;
    length = start + count;
  }
  if (length > longest || file.position + length >= file.end) return false;

  std::uint64_t whole;
  if (end - sign <= (has_point ? 9u : 8u)) {
    // At most 8 digits: the point taken out of one word, the digits after it moved down a byte,
    // so that one conversion gives them all.
    const unsigned before = point - sign;
    const std::uint64_t kept = before >= 8 ? ~0ull : (1ull << 8 * before) - 1;
    const std::uint64_t joined =
        (load_word(first + sign) & kept) | (load_word(first + sign + 1) & ~kept);
    whole = word_value(joined, before + decimals);
  } else {
    whole = digits_value(first + sign, point - sign) * powers_of_ten[decimals] +
            digits_value(first + point + 1, decimals);
  }
  // The rounding is the same for both signs, which is then set by a mask rather than a branch
  // (zero's as well: -0).
  const auto scale = static_cast<std::ptrdiff_t>(exponent);
  const double magnitude =
      real_token::decimal_value(whole, (exponent_negative ? -scale : scale) - decimals, decimals);
  value = std::bit_cast<double>(std::bit_cast<std::uint64_t>(magnitude) |
                                std::uint64_t{sign_bit(negative)} << 63);
  after = first + length;
  return true;
}

}  // namespace console_support::usual_token
