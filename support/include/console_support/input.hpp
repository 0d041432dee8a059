#pragma once

#include <cstddef>
#include <cstdint>

#include "console_support/bounded_string.hpp"
#include "console_support/text_file.hpp"

namespace console_support {

// A number token converted as a signed 32-bit value; 106 and 0 when it does not convert.
std::int32_t read_integer(TextFile& file);
// A number token computed in extended precision and rounded to a double; 106 and 0 when it does
// not convert. 205 (floating-point overflow) and 0 for a power of ten or a product beyond the
// extended range and for a value beyond the largest double: the statement's check then ends the
// program with that run-time error. A value too small for a double is 0 or subnormal.
double read_real(TextFile& file);
// Up to max_length characters, stopping before a line end or at the end of input.
BoundedString<255> read_string(TextFile& file, std::size_t max_length);
// Discards the rest of the current line and its line end.
void read_line_end(TextFile& file);
// read_integer, then read_line_end: the statement that reads a line's one integer, in one call.
std::int32_t read_integer_line(TextFile& file);
// Ends an input statement without read_line_end.
void end_read(TextFile& file);

}  // namespace console_support
