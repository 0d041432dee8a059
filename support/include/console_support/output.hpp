#pragma once

#include <cstdint>
#include <string_view>

#include "console_support/integer_text.hpp"
#include "console_support/text_file.hpp"

namespace console_support {

// Item writes: the item's text in a field of `width` (blanks in front, never cut).
void write_string(TextFile& file, std::string_view text, std::int32_t width);
void write_char(TextFile& file, char character, std::int32_t width);
void write_real(TextFile& file, double value, std::int32_t width, std::int32_t decimals);

namespace detail {
void write_integer(TextFile& file, std::int32_t value, std::int32_t width);
}  // namespace detail

// A value of up to five digits in a field no wider than its text, the usual integer item, is
// written in place, inline, with no call; every other goes out of line, to the same bytes.
[[gnu::always_inline]] inline void write_integer(TextFile& file, std::int32_t value,
                                                 std::int32_t width) {
  if (io_result == 0 && file.mode == FileMode::output && width <= 1 &&
      file.end <= file.buffer.size() - 8) {
    const auto [sign, magnitude] = integer_text::sign_and_magnitude(value);
    if (magnitude < 100'000) {
      std::size_t length;
      const std::uint64_t text = integer_text::short_text(magnitude, sign != 0, 0, 0, length);
      __builtin_memcpy(file.buffer.data() + file.end, &text, 8);
      file.end += length;
      return;
    }
  }
  detail::write_integer(file, value, width);
}

// CR LF, then an interactive file hands its buffer over.
void write_line_end(TextFile& file);
// write_integer with width 0, then write_line_end: the statement that writes a line of one
// integer, in one call.
void write_integer_line(TextFile& file, std::int32_t value);
// Ends a statement without a line end: an interactive file hands its buffer over.
void end_write(TextFile& file);

}  // namespace console_support
