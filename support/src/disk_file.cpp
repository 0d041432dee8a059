#include "console_support/disk_file.hpp"

#include <array>

#include "input_buffer.hpp"
#include "platform.hpp"

namespace console_support {

namespace {

constexpr int end_of_file_mark = 26;

void open_file(TextFile& file, FileMode mode) {
  if (io_result != 0) return;
  if (file.mode != FileMode::closed) {
    close_file(file);
    if (io_result != 0) return;
  }
  empty_buffer(file);
  file.transfer = nullptr;
  // A disk file's bytes reach the disk when the buffer is full and at the close; a device
  // (a terminal, /dev/full) gets them at the end of every statement, as the console does.
  if (file.name.empty()) {
    file.handle =
        platform::standard_handle(mode == FileMode::input ? platform::StandardStream::input
                                                          : platform::StandardStream::output);
    file.standard_handle = true;
    file.interactive = platform::is_character_device(file.handle);
  } else {
    std::array<char, 256> name{};
    const auto text = file.name.view();
    std::copy(text.begin(), text.end(), name.begin());
    const auto opened = platform::open_file(
        name.data(), mode == FileMode::input ? platform::Access::read : platform::Access::write);
    if (opened.error != 0) {
      io_result = opened.error;
      return;
    }
    file.handle = opened.handle;
    file.standard_handle = false;
    file.interactive = opened.character_device;
  }
  file.mode = mode;
}

// The next byte for the two end tests, or -1 when the test is true without looking.
int next_byte(TextFile& file) {
  if (!ready_for_input(file)) return -1;
  return peek_byte(file);
}

}  // namespace

void assign_file(TextFile& file, std::string_view name) {
  file.name = name;
  file.mode = FileMode::closed;
  file.handle = no_handle;
  empty_buffer(file);
  file.interactive = false;
  file.standard_handle = false;
  file.transfer = nullptr;
}

void open_input(TextFile& file) {
  open_file(file, FileMode::input);
}

void open_output(TextFile& file) {
  open_file(file, FileMode::output);
}

void close_file(TextFile& file) {
  if (io_result != 0) return;
  if (file.mode == FileMode::closed) {
    io_result = 103;
    return;
  }
  hand_over(file);
  if (!file.standard_handle && file.transfer == nullptr) {
    const auto error = platform::close_file(file.handle);
    if (error != 0 && io_result == 0) io_result = error;
  }
  file.mode = FileMode::closed;
  file.handle = no_handle;
  empty_buffer(file);
}

bool detail::at_end_of_file(TextFile& file) {
  const int byte = next_byte(file);
  return byte < 0 || byte == end_of_file_mark;
}

bool detail::at_end_of_line(TextFile& file) {
  const int byte = next_byte(file);
  return byte < 0 || byte == '\r' || byte == '\n';
}

}  // namespace console_support
