#include "console_support/output.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "console_support/integer_text.hpp"
#include "decimal_digits.hpp"
#include "real_text.hpp"

namespace console_support {

namespace {

// An item may be written: nothing pending, and the file open for output.
bool ready_for_output(TextFile& file) {
  if (io_result != 0) return false;
  if (file.mode == FileMode::output) return true;
  io_result = file.mode == FileMode::closed ? 103 : 105;
  return false;
}

std::size_t room(const TextFile& file) {
  return file.buffer.size() - file.end;
}

// Appends bytes to the buffer, handing it over whenever it fills.
void put(TextFile& file, const char* data, std::size_t size) {
  if (size <= room(file)) {
    std::memcpy(file.buffer.data() + file.end, data, size);
    file.end += size;
    return;
  }
  while (size > 0 && io_result == 0) {
    if (file.end == file.buffer.size()) {
      hand_over(file);
      continue;
    }
    const std::size_t part = std::min(size, file.buffer.size() - file.end);
    std::memcpy(file.buffer.data() + file.end, data, part);
    file.end += part;
    data += part;
    size -= part;
  }
}

void put_blanks(TextFile& file, std::int64_t count) {
  static constexpr auto blanks = [] {
    std::array<char, 64> filled{};
    filled.fill(' ');
    return filled;
  }();
  while (count > 0 && io_result == 0) {
    const auto part = static_cast<std::size_t>(std::min<std::int64_t>(count, blanks.size()));
    put(file, blanks.data(), part);
    count -= static_cast<std::int64_t>(part);
  }
}

// The field rule: blanks in front up to the width; the text itself is never cut.
void put_field(TextFile& file, const char* text, std::size_t length, std::int32_t width) {
  if (width > 0) put_blanks(file, std::int64_t{width} - static_cast<std::int64_t>(length));
  put(file, text, length);
}

// Eight decimal digits of a value below 10^8 as the bytes of a word, the first digit in its
// lowest byte: split into halves, quarters and single digits in lanes of one word, with no
// division and no loop.
static_assert(std::endian::native == std::endian::little);

__extension__ typedef unsigned __int128 uint128;

[[gnu::always_inline]] inline std::uint64_t eight_digits(std::uint32_t value) {
  const std::uint64_t halves = (value / 10000) | (std::uint64_t{value % 10000} << 32);
  // v / 100 is (v * 5243) >> 19 for v below 43699.
  const std::uint64_t hundreds = ((halves * 5243) >> 19) & 0x0000'007F'0000'007F;
  const std::uint64_t quarters = hundreds | ((halves - hundreds * 100) << 16);
  // v / 10 is (v * 103) >> 10 for v below 179.
  const std::uint64_t tens = ((quarters * 103) >> 10) & 0x000F'000F'000F'000F;
  return (tens | ((quarters - tens * 10) << 8)) + 0x3030'3030'3030'3030;
}

// The digits of a magnitude at `out`, and up to 16 bytes of no meaning after them; returns their
// count. The count comes from the range and a compare or two, not from a table: nine and ten
// digits come as ten, the first dropped by a shift when it is 0, with no branch, since a table
// of 32-bit values mixes the two at random.
[[gnu::always_inline]] inline std::size_t put_integer_digits(std::uint32_t magnitude, char* out) {
  if (magnitude < 100'000) {
    std::size_t count;
    const std::uint64_t word = integer_text::short_text(magnitude, false, 0, 0, count);
    std::memcpy(out, &word, 8);
    return count;
  }
  if (magnitude < 100'000'000) {
    const std::size_t count =
        6 + (magnitude >= 1'000'000 ? 1 : 0) + (magnitude >= 10'000'000 ? 1 : 0);
    const std::uint64_t word = eight_digits(magnitude) >> (8 * (8 - count));
    std::memcpy(out, &word, 8);
    return count;
  }
  const std::uint32_t top = magnitude / 100'000'000;
  const std::size_t count = top >= 10 ? 10 : 9;
  std::uint16_t pair;
  std::memcpy(&pair, digit_pairs + 2 * top, 2);
  const uint128 ten =
      (uint128{eight_digits(magnitude - top * 100'000'000)} << 16 | pair) >> (8 * (10 - count));
  const auto low = static_cast<std::uint64_t>(ten);
  const auto high = static_cast<std::uint64_t>(ten >> 64);
  std::memcpy(out, &low, 8);
  std::memcpy(out + 8, &high, 8);
  return count;
}

// An integer through a text of its own and the field rule.
[[gnu::noinline]] void write_integer_field(TextFile& file, std::int32_t value, std::int32_t width) {
  char text[24];
  const auto [sign, magnitude] = integer_text::sign_and_magnitude(value);
  text[0] = '-';
  put_field(file, text, sign + put_integer_digits(magnitude, text + sign), width);
}

}  // namespace

void write_string(TextFile& file, std::string_view text, std::int32_t width) {
  if (!ready_for_output(file)) return;
  put_field(file, text.data(), text.size(), width);
}

void write_char(TextFile& file, char character, std::int32_t width) {
  if (!ready_for_output(file)) return;
  put_field(file, &character, 1, width);
}

// The text of `value` and then `tail` (up to two bytes) at the end of the buffer, which has room
// for 26 bytes more; the end moves past them. A value of up to five digits, as the programs'
// 16-bit values are, goes in one store.
[[gnu::always_inline]] inline void put_integer(TextFile& file, std::int32_t value,
                                               std::uint16_t tail, std::size_t tail_length) {
  const auto [sign, magnitude] = integer_text::sign_and_magnitude(value);
  const std::size_t end = file.end;
  char* const p = file.buffer.data() + end;
  std::size_t length;
  if (magnitude < 100'000) {
    const std::uint64_t text =
        integer_text::short_text(magnitude, sign != 0, tail, tail_length, length);
    std::memcpy(p, &text, 8);
  } else {
    *p = '-';
    length = sign + put_integer_digits(magnitude, p + sign);
    std::memcpy(p + length, &tail, 2);
    length += tail_length;
  }
  file.end = end + length;
}

void detail::write_integer(TextFile& file, std::int32_t value, std::int32_t width) {
  if (!ready_for_output(file)) return;
  // A width that may put blanks in front (the programs pass 0), or a buffer near its end: the
  // field rule, out of line, so that the usual case saves no registers. The digits go in words,
  // whose bytes beyond the number later writes overwrite.
  if (width > 1 || room(file) < 26) return write_integer_field(file, value, width);
  put_integer(file, value, 0, 0);
}

namespace {

[[gnu::noinline]] void write_integer_then_line_end(TextFile& file, std::int32_t value) {
  detail::write_integer(file, value, 0);
  write_line_end(file);
}

}  // namespace

void write_integer_line(TextFile& file, std::int32_t value) {
  if (io_result == 0 && file.mode == FileMode::output && room(file) >= 26) {
    put_integer(file, value, integer_text::line_end, 2);
    if (file.interactive) hand_over(file);
    return;
  }
  write_integer_then_line_end(file, value);
}

void write_real(TextFile& file, double value, std::int32_t width, std::int32_t decimals) {
  if (!ready_for_output(file)) return;
  char text[max_real_text];
  put_field(file, text, real_text(value, decimals, text), width);
}

void write_line_end(TextFile& file) {
  if (!ready_for_output(file)) return;
  if (room(file) >= 2) {
    file.buffer[file.end] = '\r';
    file.buffer[file.end + 1] = '\n';
    file.end += 2;
  } else {
    put(file, "\r\n", 2);
  }
  if (file.interactive) hand_over(file);
}

void end_write(TextFile& file) {
  // Also while an error is pending: what the statement wrote before it still goes out.
  if (io_result == 0 && !ready_for_output(file)) return;
  if (file.interactive) hand_over(file);
}

}  // namespace console_support
