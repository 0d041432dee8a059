#pragma once

#include "console_support/text_file.hpp"

namespace console_support {

// Reading is possible: nothing pending, and the file open for input (else 103 or 104).
inline bool ready_for_input(TextFile& file) {
  if (io_result != 0) return false;
  if (file.mode == FileMode::input) return true;
  io_result = file.mode == FileMode::closed ? 103 : 104;
  return false;
}

// Reads the next bytes into the empty buffer, passing over an LF that completes the line end of
// the last one; false at the end of input (then and from then on, without reading again) or
// when the read failed (which sets io_result).
bool refill(TextFile& file);

// The next byte without consuming it, refilling the buffer when it has run out; -1 at the end
// of input or when the refill failed. Inline: it is called for every byte read.
inline int peek_byte(TextFile& file) {
  if (file.position == file.end && !refill(file)) return -1;
  return static_cast<unsigned char>(file.buffer[file.position]);
}

}  // namespace console_support
