#pragma once

#include "console_support/text_file.hpp"

namespace console_support {

// Reading is possible: nothing pending, and the file open for input (else 103 or 104).
bool ready_for_input(TextFile& file);

// The next byte without consuming it, refilling the buffer when it has run out; -1 at the end
// of input or when the refill failed (which sets io_result).
int peek_byte(TextFile& file);

}  // namespace console_support
