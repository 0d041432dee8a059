#pragma once

// Disk text files: a TextFile bound to a name, opened for reading or writing, tested for the
// end of the file and of a line, and closed. While open, the reads and writes of input.hpp and
// output.hpp work on it as on the console files. A program follows each operation with
// io_check(), as after every other statement.

#include <string_view>

#include "console_support/text_file.hpp"

namespace console_support {

// Stores the name (its first 255 characters); the file becomes closed with an empty buffer.
// Touches nothing on disk. The empty name stands for the standard input or output.
void assign_file(TextFile& file, std::string_view name);

// Opens the named file without sharing: for reading an existing file; for writing a created
// one, or an existing one emptied. An open file is closed first. A refusal leaves the file
// closed and io_result set: 2 missing file, 3 missing folder, 5 no access or held by another
// open. Nothing happens while io_result is set.
void open_input(TextFile& file);
void open_output(TextFile& file);

// Hands over what an output file still buffers (101 when not all is taken) and closes the
// handle, except a standard one. 103 on a closed file; nothing while io_result is set.
void close_file(TextFile& file);

namespace detail {
bool at_end_of_file(TextFile& file);
bool at_end_of_line(TextFile& file);
}  // namespace detail

// True at the end of the file, or when the next byte is 26 (Ctrl-Z). Consumes nothing. True
// while io_result is set; 103 on a closed file and 104 on an output file, also true. A received
// byte is looked at here, inline; everything else (a refill, a code) out of line.
[[gnu::always_inline]] inline bool at_end_of_file(TextFile& file) {
  if (io_result == 0 && file.mode == FileMode::input && file.position < file.end) {
    return file.buffer[file.position] == 26;
  }
  return detail::at_end_of_file(file);
}

// True at the end of the file or when the next byte is CR or LF; otherwise as at_end_of_file.
[[gnu::always_inline]] inline bool at_end_of_line(TextFile& file) {
  if (io_result == 0 && file.mode == FileMode::input && file.position < file.end) {
    // Most lines begin with a byte above CR: one compare for them.
    const auto next = static_cast<unsigned char>(file.buffer[file.position]);
    return next <= '\r' && (next == '\r' || next == '\n');
  }
  return detail::at_end_of_line(file);
}

}  // namespace console_support
