#pragma once

#include <cstddef>
#include <cstdint>

#include "console_support/bounded_string.hpp"
#include "console_support/text_file.hpp"

namespace console_support {

// A number token converted as a signed 32-bit value; 106 and 0 when it does not convert.
std::int32_t read_integer(TextFile& file);
// A number token computed in extended precision and stored as a double; 106 and 0.0 when it
// does not convert; 205 through the overflow trap when it is beyond the double range.
double read_real(TextFile& file);
// Up to max_length characters, stopping before a line end or at the end of input.
BoundedString<255> read_string(TextFile& file, std::size_t max_length);
// Discards the rest of the current line and its line end.
void read_line_end(TextFile& file);
// Ends an input statement without read_line_end.
void end_read(TextFile& file);

}  // namespace console_support
