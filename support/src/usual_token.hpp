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

inline constexpr std::uint64_t powers_of_ten[] = {1,
                                                  10,
                                                  100,
                                                  1000,
                                                  10000,
                                                  100000,
                                                  1000000,
                                                  10000000,
                                                  100000000,
                                                  1000000000,
                                                  10000000000,
                                                  100000000000,
                                                  1000000000000,
                                                  10000000000000,
                                                  100000000000000,
                                                  1000000000000000};

// The value of `count` (0 to 15) digits at `at`.
[[gnu::always_inline]] inline std::uint64_t digits_value(const char* at, unsigned count) {
  if (count == 0) return 0;
  if (count <= 8) return eight_digits(at, count);
  return eight_digits(at, 8) * powers_of_ten[count - 8] + eight_digits(at + 8, count - 8);
}

// Where the token at `first` ends: its first blank among the 16 bytes there (16 when none is).
[[gnu::always_inline]] inline unsigned token_length(__m128i bytes) {
  const auto equal = [&](char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); };
  const __m128i blanks =
      _mm_or_si128(_mm_or_si128(equal(' '), equal('\t')), _mm_or_si128(equal('\r'), equal('\n')));
  return static_cast<unsigned>(
      std::countr_zero(static_cast<unsigned>(_mm_movemask_epi8(blanks)) | 0x1'0000u));
}

// The signed 32-bit value of `count` (1 to 10) digits at `at`; false beyond the range.
[[gnu::always_inline]] inline bool signed_value(const char* at, unsigned count, bool negative,
                                                std::int32_t& value) {
  const std::uint64_t magnitude = digits_value(at, count);
  if (magnitude > (negative ? 2147483648u : 2147483647u)) return false;
  const auto pattern = static_cast<std::uint32_t>(magnitude);
  value = static_cast<std::int32_t>(negative ? 0u - pattern : pattern);
  return true;
}

// A decimal integer of at most 10 digits at the read position, ending in a received blank: its
// value and the blank's place. False for every other token.
[[gnu::always_inline]] inline bool integer(const TextFile& file, std::int32_t& value,
                                           const char*& after) {
  if (file.position >= file.end) return false;
  std::size_t short_end;
  if (integer_text::read_short(file, value, short_end)) {
    after = file.buffer.data() + short_end;
    return is_blank(*after);
  }
  const char* const first = file.buffer.data() + file.position;
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first));
  const unsigned length = token_length(bytes);
  const bool negative = *first == '-';
  const unsigned sign = negative || *first == '+' ? 1 : 0;
  const unsigned count = length - sign;
  if (count == 0 || count > 10 || file.position + length >= file.end) return false;
  const unsigned in_token = (1u << length) - 1;
  if (((digit_bits(bytes) | sign) & in_token) != in_token) return false;
  after = first + length;
  return signed_value(first + sign, count, negative, value);
}

// The same integer found by its digits alone, the token ending at the first byte after the
// sign that is none, and that byte received: its value and that byte's place, which the caller
// then checks (a line end, say). Fewer instructions than the blanks' test when the caller has
// its own test to make of the byte after. False for every other token.
[[gnu::always_inline]] inline bool integer_by_digits(const TextFile& file, std::int32_t& value,
                                                     const char*& after) {
  if (file.position >= file.end) return false;
  std::size_t short_end;
  if (integer_text::read_short(file, value, short_end)) {
    after = file.buffer.data() + short_end;
    return true;
  }
  const char* const first = file.buffer.data() + file.position;
  const unsigned digits = digit_bits(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first)));
  const bool negative = *first == '-';
  const unsigned sign = negative || *first == '+' ? 1 : 0;
  const auto length = static_cast<unsigned>(std::countr_zero(~(digits | sign)));
  const unsigned count = length - sign;
  if (count == 0 || count > 10 || file.position + length >= file.end) return false;
  after = first + length;
  return signed_value(first + sign, count, negative, value);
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
  const long double result =
      decimal_value(static_cast<std::int64_t>(whole), decimals, exponent, exponent_negative);
  value = negative ? -result : result;
  after = first + length;
  return true;
}

}  // namespace console_support::usual_token
