#include "console_support/output.hpp"

#include <algorithm>
#include <array>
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

// Appends bytes to the buffer, handing it over whenever it fills.
void put(TextFile& file, const char* data, std::size_t size) {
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
  put_blanks(file, std::int64_t{width} - static_cast<std::int64_t>(length));
  put(file, text, length);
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

void write_integer(TextFile& file, std::int32_t value, std::int32_t width) {
  if (!ready_for_output(file)) return;
  char text[11];
  char* end = text + sizeof text;
  char* p = end;
  // Widened first, so that -2147483648 has a magnitude too.
  std::int64_t magnitude = value < 0 ? -std::int64_t{value} : value;
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--p = '-';
  put_field(file, p, static_cast<std::size_t>(end - p), width);
}

void write_real(TextFile& file, double value, std::int32_t width, std::int32_t decimals) {
  if (!ready_for_output(file)) return;
  char text[max_real_text];
  put_field(file, text, real_text(value, decimals, text), width);
}

void write_line_end(TextFile& file) {
  if (!ready_for_output(file)) return;
  put(file, "\r\n", 2);
  if (file.interactive) hand_over(file);
}

void end_write(TextFile& file) {
  // Also while an error is pending: what the statement wrote before it still goes out.
  if (io_result == 0 && !ready_for_output(file)) return;
  if (file.interactive) hand_over(file);
}

}  // namespace console_support
