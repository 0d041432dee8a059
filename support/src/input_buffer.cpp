#include "input_buffer.hpp"

#include "platform.hpp"

namespace console_support {

namespace {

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

}  // namespace

bool ready_for_input(TextFile& file) {
  if (io_result != 0) return false;
  if (file.mode == FileMode::input) return true;
  io_result = file.mode == FileMode::closed ? 103 : 104;
  return false;
}

int peek_byte(TextFile& file) {
  if (file.position == file.end && !refill(file)) return -1;
  return static_cast<unsigned char>(file.buffer[file.position]);
}

}  // namespace console_support
