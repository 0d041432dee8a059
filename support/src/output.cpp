#include "console_support/output.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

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

// 10^0 to 10^9.
constexpr std::uint32_t powers_of_ten[] = {1,      10,      100,      1000,      10000,
                                           100000, 1000000, 10000000, 100000000, 1000000000};

// "00" to "99": two digits per division.
constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

}  // namespace

void write_string(TextFile& file, std::string_view text, std::int32_t width) {
  if (!ready_for_output(file)) return;
  put_field(file, text.data(), text.size(), width);
}

void write_char(TextFile& file, char character, std::int32_t width) {
  if (!ready_for_output(file)) return;
  put_field(file, &character, 1, width);
}

void write_integer(TextFile& file, std::int32_t value, std::int32_t width) {
  if (!ready_for_output(file)) return;
  const bool negative = value < 0;
  // Unsigned, so that -2147483648 has a magnitude too.
  std::uint32_t magnitude = negative ? 0u - static_cast<std::uint32_t>(value) : value;
  // Digits from the bit length (1233 / 4096 is just above log10 2), corrected by one compare;
  // the low bit set gives 0 its one digit and changes no other number's count.
  const std::uint32_t odd = magnitude | 1;
  const auto estimate = static_cast<std::size_t>(std::bit_width(odd) * 1233 >> 12);
  const std::size_t length =
      (negative ? 1 : 0) + estimate + (odd >= powers_of_ten[estimate] ? 1 : 0);

  // The digits go straight into the buffer when they fit and need no blanks in front; else
  // through a text of their own and the field rule.
  char text[11];
  const bool direct = width <= static_cast<std::int32_t>(length) && length <= room(file);
  char* const start = direct ? file.buffer.data() + file.end : text;
  char* p = start + length;
  while (magnitude >= 100) {
    p -= 2;
    std::memcpy(p, digit_pairs + 2 * (magnitude % 100), 2);
    magnitude /= 100;
  }
  if (magnitude >= 10) {
    p -= 2;
    std::memcpy(p, digit_pairs + 2 * magnitude, 2);
  } else {
    *--p = static_cast<char>('0' + magnitude);
  }
  if (negative) *--p = '-';
  if (direct) {
    file.end += length;
  } else {
    put_field(file, text, length, width);
  }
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
