/*
 * Holds the standard files and the I/O result, and sends buffered output to a file's transfer or
 * handle.
 */
#include "console_support/text_file.hpp"

#include "platform.hpp"

namespace console_support {

std::uint16_t io_result = 0;

TextFile standard_input;
TextFile standard_output;
TextFile report_output;
TextFile standard_error;

void hand_over(TextFile& file) {
  if (file.mode != FileMode::output || file.end == 0) return;
  const std::size_t size = file.end;
  // Emptied whether or not the write succeeds, so a failed write's bytes are dropped.
  file.end = 0;
  const bool taken = file.transfer != nullptr
                         ? file.transfer->write(file.transfer->context, file.buffer.data(), size)
                         : platform::write(file.handle, file.buffer.data(), size) == size;
  // An earlier error stays: 5 is not replaced by 101.
  if (!taken && io_result == 0) io_result = 101;
}

}  // namespace console_support
