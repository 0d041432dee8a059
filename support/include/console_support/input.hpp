#pragma once

#include <cstddef>
#include <cstdint>

#include "console_support/bounded_string.hpp"
#include "console_support/text_file.hpp"

namespace console_support {

// A number token converted as a signed 32-bit value; 106 and 0 when it does not convert.
std::int32_t read_integer(TextFile& file);
// A number token computed in extended precision; 106 and 0 when it does not convert. The
// statement stores it into the program's double, and that store raises the overflow (205) for a
// value beyond the double range; a power of ten beyond the extended range gives the largest
// extended value, so that the store raises it as well.
long double read_real(TextFile& file);
// Up to max_length characters, stopping before a line end or at the end of input.
BoundedString<255> read_string(TextFile& file, std::size_t max_length);
// Discards the rest of the current line and its line end.
void read_line_end(TextFile& file);
// read_integer, then read_line_end: the statement that reads a line's one integer, in one call.
std::int32_t read_integer_line(TextFile& file);
// Ends an input statement without read_line_end.
void end_read(TextFile& file);

}  // namespace console_support
