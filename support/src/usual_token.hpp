#pragma once

// The usual number tokens, read in place: a token of at most 15 bytes at the read position that
// ends in a received blank, classified from one 16-byte load and converted from 8-byte words at
// offsets that the classification gives. Every other token is left to the general way, which
// gives the same values.

#include <emmintrin.h>

#include <bit>
#include <cstdint>
#include <cstring>

#include "console_support/text_file.hpp"
#include "number_conversion.hpp"

namespace console_support::usual_token {

// Loads of up to 24 bytes from the read position need this much room in the buffer. Bytes past
// the end of what was received are loaded but never taken: a usual token ends before it.
inline constexpr std::size_t room = 32;
inline constexpr unsigned longest = 15;

// The bytes of a token, one bit per byte from its first: digits, points, and the token itself.
struct Token {
  const char* first;
  unsigned length;
  unsigned digits;
  unsigned points;
  bool has_sign;  // a sign in front
  bool negative;
};

// One bit per byte of the 16: set for a decimal digit. A byte less '0' is a digit when below 10
// unsigned; SSE2 compares signed, so the bytes are moved by 128 as well: by 80 in all.
[[gnu::always_inline]] inline unsigned digit_bits(__m128i bytes) {
  const __m128i moved = _mm_add_epi8(bytes, _mm_set1_epi8(80));
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmplt_epi8(moved, _mm_set1_epi8(static_cast<char>(0x80 + 10)))));
}

// The classification of the bytes at the read position, when they start a usual token. Its
// length comes from the bytes alone, not from the conversion, so that the next read position
// is known early and the next statement need not wait for the digits.
[[gnu::always_inline]] inline bool classify(const TextFile& file, Token& token) {
  if (file.position >= file.end || file.buffer.size() - file.position < room) return false;
  const char* const first = file.buffer.data() + file.position;
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first));
  const auto equal = [&](char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); };
  const __m128i blanks =
      _mm_or_si128(_mm_or_si128(equal(' '), equal('\t')), _mm_or_si128(equal('\r'), equal('\n')));
  const auto length = static_cast<unsigned>(
      std::countr_zero(static_cast<unsigned>(_mm_movemask_epi8(blanks)) | 0x1'0000u));
  if (length == 0 || length > longest || file.position + length >= file.end) return false;
  const unsigned in_token = (1u << length) - 1;
  token.first = first;
  token.length = length;
  token.digits = digit_bits(bytes) & in_token;
  token.points = static_cast<unsigned>(_mm_movemask_epi8(equal('.'))) & in_token;
  token.negative = *first == '-';
  token.has_sign = token.negative || *first == '+';
  return true;
}

[[gnu::always_inline]] inline void consume(TextFile& file, const Token& token) {
  file.position = static_cast<std::size_t>(token.first + token.length - file.buffer.data());
}

// The value of `count` (1 to 8) digits at `at`: subtracted from '0' together, moved to the top of
// a word so that the bytes below are leading zeros, then combined in pairs, fours and eights.
[[gnu::always_inline]] inline std::uint32_t eight_digits(const char* at, unsigned count) {
  std::uint64_t word;
  std::memcpy(&word, at, 8);
  std::uint64_t values = (word - 0x3030'3030'3030'3030) << (64 - 8 * count);
  values = (values * 10 + (values >> 8)) & 0x00FF'00FF'00FF'00FF;
  values = ((values * ((100 << 16) + 1)) >> 16) & 0x0000'FFFF'0000'FFFF;
  return static_cast<std::uint32_t>((values * ((10000ull << 32) + 1)) >> 32);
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

// A decimal integer of at most 10 digits at the read position, ending in a received byte that
// is no digit: its value and that byte's place, which the caller then checks to be a blank.
// Classified from the digits alone, the token ending at the first byte after the sign that is
// none. False for every other token.
[[gnu::always_inline]] inline bool integer(const TextFile& file, std::int32_t& value,
                                           const char*& after) {
  if (file.position >= file.end || file.buffer.size() - file.position < room) return false;
  const char* const first = file.buffer.data() + file.position;
  const unsigned digits = digit_bits(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first)));
  const bool negative = *first == '-';
  const unsigned sign = negative || *first == '+' ? 1 : 0;
  const auto length = static_cast<unsigned>(std::countr_zero(~(digits | sign)));
  const unsigned count = length - sign;
  if (count == 0 || count > 10 || file.position + length >= file.end) return false;
  const std::uint64_t magnitude = digits_value(first + sign, count);
  if (magnitude > (negative ? 2147483648u : 2147483647u)) return false;
  const auto pattern = static_cast<std::uint32_t>(magnitude);
  value = static_cast<std::int32_t>(negative ? 0u - pattern : pattern);
  after = first + length;
  return true;
}

// A real of digits with at most one point in front of `end`, a sign before them when the token
// has one, scaled by an exponent below 28 (0 for none): the value the general conversion gives.
// False when the digits are not of that form.
[[gnu::always_inline]] inline bool scaled(const Token& token, unsigned end, unsigned exponent,
                                          bool exponent_negative, long double& value) {
  const unsigned sign = token.has_sign ? 1 : 0;
  const unsigned mantissa = (1u << end) - 1;
  const unsigned points = token.points & mantissa;
  if ((token.digits & mantissa) == 0 || (points & (points - 1)) != 0) return false;
  const unsigned point = points == 0 ? end : std::countr_zero(points);
  const unsigned decimals = points == 0 ? 0 : end - point - 1;
  const std::uint64_t digits =
      digits_value(token.first + sign, point - sign) * powers_of_ten[decimals] +
      digits_value(token.first + point + 1, decimals);
  const long double result =
      decimal_value(static_cast<std::int64_t>(digits), decimals, exponent, exponent_negative);
  value = token.negative ? -result : result;
  return true;
}

// A real token with an exponent: the digits, "e" or "E", an optional sign, one or two digits
// making less than 28.
[[gnu::always_inline]] inline bool with_exponent(const Token& token, unsigned others,
                                                 long double& value) {
  const auto end = static_cast<unsigned>(std::countr_zero(others));
  const char* at = token.first + end;
  if ((*at | 0x20) != 'e') return false;
  ++at;
  const bool exponent_negative = *at == '-';
  if (*at == '-' || *at == '+') ++at;
  const auto count = static_cast<unsigned>(token.first + token.length - at);
  const unsigned run = ((1u << count) - 1) << (at - token.first);
  if (count == 0 || count > 2 || (token.digits & run) != run) return false;
  const unsigned exponent = count == 1 ? at[0] - '0' : (at[0] - '0') * 10 + (at[1] - '0');
  if (exponent >= exact_powers) return false;
  return scaled(token, end, exponent, exponent_negative, value);
}

// A real token: digits with at most one point, at least one digit, and an optional exponent
// of one or two digits below 28, converted to the value the general conversion gives; false
// for every other token.
[[gnu::always_inline]] inline bool real(const Token& token, long double& value) {
  const unsigned in_token = (1u << token.length) - 1;
  const unsigned others = ~(token.digits | token.points | (token.has_sign ? 1 : 0)) & in_token;
  return others == 0 ? scaled(token, token.length, 0, false, value)
                     : with_exponent(token, others, value);
}

}  // namespace console_support::usual_token
