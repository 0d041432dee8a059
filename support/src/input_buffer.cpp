#include "input_buffer.hpp"

#include "platform.hpp"

namespace console_support {

bool refill(TextFile& file) {
  file.position = 0;
  file.end = 0;
  std::uint16_t error = 0;
  std::size_t count = 0;
  if (file.transfer != nullptr) {
    count =
        file.transfer->read(file.transfer->context, file.buffer.data(), file.buffer.size(), error);
  } else {
    const auto result = platform::read(file.handle, file.buffer.data(), file.buffer.size());
    count = result.count;
    error = result.error;
  }
  if (error != 0) {
    if (io_result == 0) io_result = error;
    return false;
  }
  file.end = count;
  return count > 0;
}

}  // namespace console_support
