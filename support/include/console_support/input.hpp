#pragma once

#include <cstddef>
#include <cstdint>

#include "console_support/bounded_string.hpp"
#include "console_support/integer_text.hpp"
#include "console_support/real_token.hpp"
#include "console_support/text_file.hpp"

namespace console_support {

namespace detail {
std::int32_t read_integer(TextFile& file);
double read_real(TextFile& file);
void read_line_end(TextFile& file);
}  // namespace detail

// A number token converted as a signed 32-bit value; 106 and 0 when it does not convert. A
// decimal token at the read position that ends in a received blank, the usual one, is read in
// place, inline, with no call: one of up to seven characters from its first word, where it ends
// found from the bytes alone, one of up to ten digits from two. Every other token goes out of
// line, to the same value.
[[gnu::always_inline]] inline std::int32_t read_integer(TextFile& file) {
  std::int32_t value;
  char ending;
  if (io_result == 0 && file.mode == FileMode::input && file.position < file.end) {
    std::size_t end;
    if (integer_text::read_short(file, value, ending, end) && integer_text::is_blank(ending)) {
      file.position = end;
      return value;
    }
    const char* after;
    if (integer_text::integer_by_digits(file, value, after, ending) &&
        integer_text::is_blank(ending)) {
      file.position = static_cast<std::size_t>(after - file.buffer.data());
      return value;
    }
  }
  return detail::read_integer(file);
}

// A number token computed in extended precision and rounded to a double; 106 and 0 when it does
// not convert. 205 (floating-point overflow) and 0 for a power of ten or a product beyond the
// extended range and for a value beyond the largest double: the statement's check then ends the
// program with that run-time error. A value too small for a double is 0 or subnormal. The usual
// token at the read position (real_token.hpp) is read inline, with no call; every other token
// goes out of line, to the same value.
[[gnu::always_inline]] inline double read_real(TextFile& file) {
  double value;
  std::size_t after;
  if (io_result == 0 && file.mode == FileMode::input && real_token::usual(file, value, after)) {
    file.position = after;
    return value;
  }
  return detail::read_real(file);
}
// Up to max_length characters, stopping before a line end or at the end of input.
BoundedString<255> read_string(TextFile& file, std::size_t max_length);
// Discards the rest of the current line and its line end. A line end at the read position, with
// the LF after a CR when that has been received too, inline; everything else out of line.
[[gnu::always_inline]] inline void read_line_end(TextFile& file) {
  if (io_result == 0 && file.mode == FileMode::input && file.end - file.position >= 2) {
    const char* const next = file.buffer.data() + file.position;
    if (*next == '\n' || (*next == '\r' && next[1] != '\n')) {
      file.position += 1;
      return;
    }
    if (*next == '\r') {
      file.position += 2;
      return;
    }
  }
  detail::read_line_end(file);
}
// read_integer, then read_line_end: the statement that reads a line's one integer, in one call.
std::int32_t read_integer_line(TextFile& file);
// Ends an input statement without read_line_end.
void end_read(TextFile& file);

}  // namespace console_support
