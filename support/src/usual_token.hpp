#pragma once

// The usual number tokens, read in place: a token of at most 15 bytes at the read position that
// ends in a received blank, classified from one 16-byte load and converted from 8-byte words at
// offsets that the classification gives. Its length comes from the bytes, not from the
// conversion, so that the next read position is known early and the next statement need not
// wait for the digits. Every other token is left to the general way, which gives the same
// values.

#include <emmintrin.h>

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

// One bit per byte of the 16: set for a decimal digit. A byte less '0' is a digit when below 10
// unsigned; SSE2 compares signed, so the bytes are moved by 128 as well: by 80 in all.
[[gnu::always_inline]] inline unsigned digit_bits(__m128i bytes) {
  const __m128i moved = _mm_add_epi8(bytes, _mm_set1_epi8(80));
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmplt_epi8(moved, _mm_set1_epi8(static_cast<char>(0x80 + 10)))));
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

// A real at the read position: digits with at most one point and at least one digit, then
// optionally "e" or "E", an optional sign and one or two digits making less than 28, at most 15
// bytes ending in a received byte that is neither digit nor point: its value, the one the
// general conversion gives, and that byte's place, which the caller checks to be a blank.
// The mantissa is classified from its digits and points alone. False for every other token.
[[gnu::always_inline]] inline bool real(const TextFile& file, long double& value,
                                        const char*& after) {
  if (file.position >= file.end) return false;
  const char* const first = file.buffer.data() + file.position;
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first));
  const unsigned digits = digit_bits(bytes);
  const auto points =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('.'))));
  const bool negative = *first == '-';
  const unsigned sign = negative || *first == '+' ? 1 : 0;
  const auto end = static_cast<unsigned>(std::countr_zero(~(digits | points | sign)));
  const unsigned mantissa = (1u << end) - 1;
  const unsigned point_bits = points & mantissa;
  if ((digits & mantissa) == 0 || (point_bits & (point_bits - 1)) != 0) return false;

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

  const unsigned point = point_bits == 0 ? end : std::countr_zero(point_bits);
  const unsigned decimals = point_bits == 0 ? 0 : end - point - 1;
  std::uint64_t whole;
  if (end - sign <= (point_bits == 0 ? 8u : 9u)) {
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
  // The sign goes with the digits, by a mask rather than a branch, and the rounding that follows
  // is the same for both signs; only a zero takes it afterwards, as -0.
  const std::uint64_t mask = 0ull - sign_bit(negative);
  const long double result = decimal_value(static_cast<std::int64_t>((whole ^ mask) - mask),
                                           decimals, exponent, exponent_negative);
  value = whole == 0 && negative ? -result : result;
  after = first + length;
  return true;
}

}  // namespace console_support::usual_token
