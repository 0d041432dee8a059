#pragma once

#include <cstdint>
#include <string_view>

#include "console_support/text_file.hpp"

namespace console_support {

// Item writes: the item's text in a field of `width` (blanks in front, never cut).
void write_string(TextFile& file, std::string_view text, std::int32_t width);
void write_char(TextFile& file, char character, std::int32_t width);
void write_integer(TextFile& file, std::int32_t value, std::int32_t width);
void write_real(TextFile& file, double value, std::int32_t width, std::int32_t decimals);

// CR LF, then an interactive file hands its buffer over.
void write_line_end(TextFile& file);
// write_integer with width 0, then write_line_end: the statement that writes a line of one
// integer, in one call.
void write_integer_line(TextFile& file, std::int32_t value);
// Ends a statement without a line end: an interactive file hands its buffer over.
void end_write(TextFile& file);

}  // namespace console_support
