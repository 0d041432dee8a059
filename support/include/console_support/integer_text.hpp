#pragma once

// The usual integers of a file of numbers, read and written in place in a TextFile's buffer: a
// decimal integer of up to seven characters found and converted in one 8-byte word, and one of
// up to five digits written as one. Inline, so that a statement of one integer costs no call in the
// usual case; every other case goes to the library's own operations, which read the same values
// and write the same bytes.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "console_support/text_file.hpp"

namespace console_support::integer_text {

static_assert(std::endian::native == std::endian::little);

[[gnu::always_inline]] inline std::uint64_t load_word(const char* at) {
  std::uint64_t word;
  __builtin_memcpy(&word, at, 8);
  return word;
}

// How many digits the word begins with, its first byte first; 8 when it holds no other byte. A
// byte less '0' is a digit when below 10: its top bit is clear, and so is that of the byte plus
// 118. A borrow or a carry runs only from a byte that is no digit into the bytes above it, which
// are not looked at.
[[gnu::always_inline]] inline unsigned leading_digits(std::uint64_t word) {
  const std::uint64_t values = word - 0x3030'3030'3030'3030;
  const std::uint64_t not_digits =
      ((values + 0x7676'7676'7676'7676) | values) & 0x8080'8080'8080'8080;
  return static_cast<unsigned>(std::countr_zero(not_digits)) / 8;
}

// The value of the first `count` (1 to 8) digit bytes of a word: subtracted from '0' together,
// moved to the top so that the bytes below are leading zeros, then combined in pairs, fours and
// eights.
[[gnu::always_inline]] inline std::uint32_t word_value(std::uint64_t word, unsigned count) {
  std::uint64_t values = (word - 0x3030'3030'3030'3030) << (64 - 8 * count);
  values = (values * 10 + (values >> 8)) & 0x00FF'00FF'00FF'00FF;
  values = ((values * ((100 << 16) + 1)) >> 16) & 0x0000'FFFF'0000'FFFF;
  return static_cast<std::uint32_t>((values * ((10000ull << 32) + 1)) >> 32);
}

[[gnu::always_inline]] inline unsigned sign_bit(bool negative) {
  return negative ? 1 : 0;
}

// A magnitude with its sign, by a mask rather than a branch: signs come in any order.
[[gnu::always_inline]] inline std::int32_t with_sign(std::uint32_t magnitude, bool negative) {
  const std::uint32_t mask = 0u - sign_bit(negative);
  return static_cast<std::int32_t>((magnitude ^ mask) - mask);
}

// The place of the first byte below 33 (blanks and control bytes) among the first seven of the
// word, 7 when there is none: found by the borrow of each byte less 33, which only bytes below
// it can start. The top bit set beforehand spares a test for a word with no such byte.
[[gnu::always_inline]] inline unsigned token_end(std::uint64_t word) {
  const std::uint64_t below = (word - 0x2121'2121'2121'2121) & ~word & 0x8080'8080'8080'8080;
  return static_cast<unsigned>(std::countr_zero(below | (1ull << 63))) / 8;
}

// Whether the first `count` (0 to 7) bytes of a word are all digits: the lowest byte that is
// none is flagged for certain, since no borrow or carry reaches it from the digits below it.
[[gnu::always_inline]] inline bool all_digits(std::uint64_t word, unsigned count) {
  const std::uint64_t values = word - 0x3030'3030'3030'3030;
  const std::uint64_t not_digits =
      ((values + 0x7676'7676'7676'7676) | values) & 0x8080'8080'8080'8080;
  return (not_digits & ((1ull << 8 * count) - 1)) == 0;
}

// A decimal integer of 1 to 6 characters, an optional sign and digits, at the read position,
// ending before a received byte below 33, or of 7 characters and then any received byte: its
// value, the byte after it, and that byte's place in the buffer. The place comes from the bytes
// alone, not from their conversion, so that the next read position is known early and the next
// statement need not wait for the digits. The load stays within the room that a refill leaves
// free.
[[gnu::always_inline]] inline bool read_short(const TextFile& file, std::int32_t& value,
                                              char& ending, std::size_t& after) {
  static_assert(free_after_refill >= 8);
  const char* const first = file.buffer.data() + file.position;
  const std::uint64_t word = load_word(first);
  const unsigned length = token_end(word);
  after = file.position + length;
  const char lead = static_cast<char>(word);
  const bool negative = lead == '-';
  const unsigned sign = negative || lead == '+' ? 1 : 0;
  const std::uint64_t digits = word >> 8 * sign;
  const unsigned count = length - sign;
  if (count == 0 || after >= file.end || !all_digits(digits, count)) return false;
  ending = static_cast<char>(word >> 8 * length);
  value = with_sign(word_value(digits, count), negative);
  return true;
}

// The five decimal digits of a value below 10^5, their values in the lanes of a word, the first
// digit in its lowest byte, leading zeros kept: split into the first digit and four, the four
// into halves and single digits in the lanes of a 32-bit word, with no division and no loop.
[[gnu::always_inline]] inline std::uint64_t five_digit_values(std::uint32_t value) {
  const std::uint32_t first = value / 10000;
  const std::uint32_t rest = value - first * 10000;
  // v / 100 is (v * 5243) >> 19 for v below 43699, v / 10 is (v * 103) >> 10 for v below 179.
  const std::uint32_t hundreds = (rest * 5243) >> 19;
  const std::uint32_t halves = hundreds | ((rest - hundreds * 100) << 16);
  const std::uint32_t tens = ((halves * 103) >> 10) & 0x000F'000F;
  const std::uint32_t four = tens | ((halves - tens * 10) << 8);
  return first | (std::uint64_t{four} << 8);
}

// The text of a magnitude below 10^5 with its sign in front and `tail` (up to two bytes) behind,
// as the bytes of one word, and its length: the leading zeros counted from the lanes and dropped
// by a shift.
[[gnu::always_inline]] inline std::uint64_t short_text(std::uint32_t magnitude, bool negative,
                                                       std::uint64_t tail, std::size_t tail_length,
                                                       std::size_t& length) {
  const std::uint64_t values = five_digit_values(magnitude);
  // The last digit always counts, also for 0.
  const auto zeros = static_cast<unsigned>(std::countr_zero(values | (1ull << 32))) / 8;
  const unsigned digits = 5 - zeros;
  const std::uint64_t text = ((values + 0x30'3030'3030) >> (8 * zeros)) | (tail << (8 * digits));
  const unsigned sign = negative ? 1 : 0;
  length = sign + digits + tail_length;
  return (text << (8 * sign)) | (negative ? '-' : 0);
}

inline constexpr std::uint16_t line_end = '\r' | ('\n' << 8);

// Lines of one integer written lately, by a hash of the value: a sorted file of numbers writes
// each value many times over, and then copies its text instead of making it again. Every entry
// holds a value's own text, so none is ever out of date; all start as the line of 0.
struct RecentLine {
  std::int32_t value;
  std::uint32_t length;
  std::uint64_t text;
};
inline constexpr unsigned recent_line_bits = 6;
inline constinit std::array<RecentLine, 1u << recent_line_bits> recent_lines = [] {
  std::array<RecentLine, 1u << recent_line_bits> lines{};
  for (RecentLine& line : lines) line = {0, 3, '0' | (std::uint64_t{line_end} << 8)};
  return lines;
}();

// Multiplied by a large odd number and the top bits taken, so that values that differ only in
// their high bits (the two halves of a sorted file, say) fall on different entries.
[[gnu::always_inline]] inline RecentLine& recent_line(std::int32_t value) {
  return recent_lines[(static_cast<std::uint32_t>(value) * 0x9E37'79B1u) >>
                      (32 - recent_line_bits)];
}

}  // namespace console_support::integer_text
