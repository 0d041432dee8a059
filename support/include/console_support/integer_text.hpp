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

// The top bit of each byte of the word that is no digit; the first byte's for certain. A byte
// less '0' is a digit when below 10: its top bit is clear, and so is that of the byte plus 118.
// A borrow or a carry runs only from a byte that is no digit into the bytes above it, which are
// flagged or not in no particular way.
[[gnu::always_inline]] inline std::uint64_t not_digits(std::uint64_t word) {
  const std::uint64_t values = word - 0x3030'3030'3030'3030;
  return ((values + 0x7676'7676'7676'7676) | values) & 0x8080'8080'8080'8080;
}

// The top bit of each byte of the word that is below 33 (blanks and control bytes): the byte less
// 33 borrows, and the byte was below 128. Exact up to the first such byte, since a borrow runs
// only from one of them into the bytes above it.
[[gnu::always_inline]] inline std::uint64_t below_33(std::uint64_t word) {
  return (word - 0x2121'2121'2121'2121) & ~word & 0x8080'8080'8080'8080;
}

// How many digits the word begins with, its first byte first; 8 when it holds no other byte.
[[gnu::always_inline]] inline unsigned leading_digits(std::uint64_t word) {
  return static_cast<unsigned>(std::countr_zero(not_digits(word))) / 8;
}

// The same, but 7 for a word of eight digits: the top bit set beforehand spares a test for a
// word of digits only.
[[gnu::always_inline]] inline unsigned leading_digits_of_seven(std::uint64_t word) {
  return static_cast<unsigned>(std::countr_zero(not_digits(word) | (1ull << 63))) / 8;
}

// The value of eight digits' values (0 to 9), a byte each, the first byte's the most
// significant: combined in pairs, fours and eights.
[[gnu::always_inline]] inline std::uint32_t aligned_value(std::uint64_t values) {
  values = (values * 10 + (values >> 8)) & 0x00FF'00FF'00FF'00FF;
  values = ((values * ((100 << 16) + 1)) >> 16) & 0x0000'FFFF'0000'FFFF;
  return static_cast<std::uint32_t>((values * ((10000ull << 32) + 1)) >> 32);
}

// The value of the first `count` (1 to 8) digit bytes of a word: subtracted from '0' together,
// moved to the top so that the bytes below are leading zeros, then combined.
[[gnu::always_inline]] inline std::uint32_t word_value(std::uint64_t word, unsigned count) {
  return aligned_value((word - 0x3030'3030'3030'3030) << (64 - 8 * count));
}

[[gnu::always_inline]] inline unsigned sign_bit(bool negative) {
  return negative ? 1 : 0;
}

// A magnitude with its sign, by a mask rather than a branch: signs come in any order.
[[gnu::always_inline]] inline std::int32_t with_sign(std::uint32_t magnitude, bool negative) {
  const std::uint32_t mask = 0u - sign_bit(negative);
  return static_cast<std::int32_t>((magnitude ^ mask) - mask);
}

// A value's sign and magnitude, the other way: by a mask too, since the compiler otherwise may
// make a copy of the digits' code for each sign. Unsigned, so that -2147483648 has a magnitude.
struct SignAndMagnitude {
  unsigned sign;  // 1 for a negative value
  std::uint32_t magnitude;
};

[[gnu::always_inline]] inline SignAndMagnitude sign_and_magnitude(std::int32_t value) {
  const auto mask = static_cast<std::uint32_t>(value >> 31);
  return {mask & 1, (static_cast<std::uint32_t>(value) ^ mask) - mask};
}

// The place of the first byte below 33 (blanks and control bytes) or above 160 among the first
// seven of the word, 7 when there is none: below_33 without its test of the byte's top bit. A
// byte above 160 ends no token, but no caller takes it for the byte after one either, so the
// steps that would tell it apart stay off the way from one read position to the next. The top
// bit set beforehand spares a test for a word with no such byte.
[[gnu::always_inline]] inline unsigned token_end(std::uint64_t word) {
  const std::uint64_t below = (word - 0x2121'2121'2121'2121) & 0x8080'8080'8080'8080;
  return static_cast<unsigned>(std::countr_zero(below | (1ull << 63))) / 8;
}

// A decimal integer of 1 to 6 characters, an optional sign and digits, at the read position,
// ending before a received byte below 33 or above 160, or of 7 characters and then any received
// byte: its value, the byte after it, and that byte's place in the buffer. The place comes from
// the bytes alone, not from their conversion, so that the next read position is known early and
// the next statement need not wait for the digits. The load stays within the room that a refill
// leaves free.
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
  // From 1 to as many digits as the word begins with (at most 7): one unsigned compare.
  if (count - 1 >= leading_digits_of_seven(digits) || after >= file.end) return false;
  ending = file.buffer[after];
  value = with_sign(word_value(digits, count), negative);
  return true;
}

inline constexpr std::uint64_t small_powers[] = {1, 10, 100};

// A decimal integer of 1 to 10 digits after an optional sign at the read position, ending before
// a received byte that is no digit, and within the signed 32-bit range: its value, that byte and
// its place, which the caller then checks (a blank, a line end). Up to eight digits are found
// and converted in one 8-byte word, which also holds the byte after them, two more one by one
// without a branch. False for every other token.
[[gnu::always_inline]] inline bool integer_by_digits(const TextFile& file, std::int32_t& value,
                                                     const char*& after, char& ending) {
  static_assert(free_after_refill >= 16);
  if (file.position >= file.end) return false;
  const char* const first = file.buffer.data() + file.position;
  // Two words at the read position: where the digits start follows from the sign, which then
  // costs no load of its own on the way from one read position to the next.
  const std::uint64_t head = load_word(first);
  const std::uint64_t next = load_word(first + 8);
  const char lead = static_cast<char>(head);
  const bool negative = lead == '-';
  const unsigned sign = negative || lead == '+' ? 1 : 0;
  const std::uint64_t word = (head >> 8 * sign) | ((next << 56) & (0 - std::uint64_t{sign}));
  const std::uint64_t rest = next >> 8 * sign;  // the bytes after the first eight digits
  unsigned count = leading_digits(word);
  std::uint64_t magnitude;
  if (count < 8) {
    if (count == 0) return false;
    magnitude = word_value(word, count);
    ending = static_cast<char>(word >> 8 * count);
  } else {
    // Ninth and tenth digits counted and added by masks, not branches: a file of numbers mixes
    // nine and ten digits at random.
    const auto ninth = static_cast<unsigned char>(static_cast<unsigned char>(rest) - '0');
    const auto tenth = static_cast<unsigned char>(static_cast<unsigned char>(rest >> 8) - '0');
    const unsigned has_ninth = ninth <= 9 ? 1 : 0;
    const unsigned has_tenth = has_ninth & (tenth <= 9 ? 1 : 0);
    const unsigned more = has_ninth + has_tenth;
    const unsigned tail =
        (ninth & (0u - has_ninth)) * (1 + 9 * has_tenth) + (tenth & (0u - has_tenth));
    magnitude = word_value(word, 8) * small_powers[more] + tail;
    count = 8 + more;
    ending = static_cast<char>(rest >> 8 * more);
  }
  const unsigned length = sign + count;
  if (file.position + length >= file.end) return false;
  if (magnitude > 2147483647u + sign_bit(negative)) return false;
  value = with_sign(static_cast<std::uint32_t>(magnitude), negative);
  after = first + length;
  return true;
}

[[gnu::always_inline]] inline bool integer_by_digits(const TextFile& file, std::int32_t& value,
                                                     const char*& after) {
  char ending;
  return integer_by_digits(file, value, after, ending);
}

// The blanks that end a number token: space, tab, CR and LF.
[[gnu::always_inline]] inline bool is_blank(char byte) {
  return byte == ' ' || byte == '\n' || byte == '\r' || byte == '\t';
}

// "00" to "99": the two digits of a value below 100 start at twice the value.
inline constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

[[gnu::always_inline]] inline std::uint64_t digit_pair(std::uint64_t value) {
  std::uint16_t pair;
  __builtin_memcpy(&pair, digit_pairs + 2 * value, 2);
  return pair;
}

// The text of a magnitude below 10^5 with its sign in front and `tail` (up to two bytes) behind,
// as the bytes of one word, and its length. Times 2^32 / 10^4 rounded up, the magnitude has its
// first digit in the high half and the other four as a fraction, of which each multiplication by
// 100 brings up the next pair (exact below 10^5); the leading zeros are counted by compares and
// dropped by a shift, and the sign is put in by a mask: no branch, since values and signs come in
// any order.
[[gnu::always_inline]] inline std::uint64_t short_text(std::uint32_t magnitude, bool negative,
                                                       std::uint64_t tail, std::size_t tail_length,
                                                       std::size_t& length) {
  std::uint64_t scaled = std::uint64_t{magnitude} * 429'497;
  const std::uint64_t first = scaled >> 32;
  scaled = (scaled & 0xFFFF'FFFF) * 100;
  const std::uint64_t middle = digit_pair(scaled >> 32);
  scaled = (scaled & 0xFFFF'FFFF) * 100;
  const std::uint64_t last = digit_pair(scaled >> 32);
  const std::uint64_t five = ('0' + first) | (middle << 8) | (last << 24);
  // The last digit always counts, also for 0.
  const unsigned digits = 1 + (magnitude >= 10 ? 1 : 0) + (magnitude >= 100 ? 1 : 0) +
                          (magnitude >= 1000 ? 1 : 0) + (magnitude >= 10000 ? 1 : 0);
  const std::uint64_t text = (five >> (8 * (5 - digits))) | (tail << (8 * digits));
  const std::uint64_t sign = sign_bit(negative);
  length = sign + digits + tail_length;
  return (text << (8 * sign)) | ((0 - sign) & '-');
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
