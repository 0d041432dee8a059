/*
 * Replaces the used-up buffer with one read, through the file's own transfer function if it has
 * one and otherwise through the platform, and leaves position and end for the scanning loops to
 * run between.
 */
#include "input_buffer.hpp"

#include "platform.hpp"

namespace console_support {

bool refill(TextFile& file) {
  for (;;) {
    // Emptied before any return, so after a failure position equals end and no old byte is read
    // again.
    file.position = 0;
    file.end = 0;
    if (file.input_ended || io_result != 0) return false;
    std::uint16_t error = 0;
    std::size_t count = 0;
    const std::size_t size = file.buffer.size() - free_after_refill;
    if (file.transfer != nullptr) {
      count = file.transfer->read(file.transfer->context, file.buffer.data(), size, error);
    } else {
      const auto result = platform::read(file.handle, file.buffer.data(), size);
      count = result.count;
      error = result.error;
    }
    if (error != 0) {
      io_result = error;
      return false;
    }
    if (count == 0) {
      file.input_ended = true;
      return false;
    }
    file.end = count;
    // The flag is dropped whatever comes first: after a CR, "\nAB" starts at position 1, "AB" at
    // 0.
    if (file.line_end_awaits_lf) {
      file.line_end_awaits_lf = false;
      if (file.buffer[0] == '\n') file.position = 1;
    }
    // A refill that brought only the LF of the last line end has brought nothing yet.
    if (file.position < file.end) return true;
  }
}

}  // namespace console_support
