#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "console_support/bounded_string.hpp"

namespace console_support {

// An operating-system handle: a file descriptor on POSIX, a HANDLE on Windows.
using Handle = std::intptr_t;
inline constexpr Handle no_handle = -1;

enum class FileMode : std::uint8_t { closed, input, output };

// Stands in for the operating system's read and write on a file that has no handle of its
// own: the text screen, the message-box collector, a text in memory.
struct Transfer {
  // Delivers up to size bytes; 0 is the end of input. A failure stores its I/O code in error.
  std::size_t (*read)(void* context, char* data, std::size_t size, std::uint16_t& error) = nullptr;
  // Takes the bytes; false when not all of them were taken.
  bool (*write)(void* context, const char* data, std::size_t size) = nullptr;
  void* context = nullptr;
};

inline constexpr std::size_t text_buffer_capacity = 64 * 1024;
// An input file's refill leaves this many bytes free at the end of the buffer, so that reading
// in place may load a few words past the last received byte without a test of the bounds.
inline constexpr std::size_t free_after_refill = 32;

// The buffer comes last: what a run touches of a file it binds but hardly uses (the report
// channel, standard error) is one page of it. Every member starts as zero bits, so that a file
// variable takes no room in the executable's data: its pages are given zeroed when first
// touched instead of being copied from the executable file.
struct TextFile {
  FileMode mode = FileMode::closed;
  // Looked at only while the file is open; binding a file to a name makes it no_handle.
  Handle handle = 0;
  // Output: bytes written and not yet handed over (end of them at `end`).
  // Input: bytes received, the next one to read at `position`.
  std::size_t position = 0;
  std::size_t end = 0;
  // Input: a CR ended a line as the last byte received. An LF that the next refill delivers
  // first completes that line end, so that CR LF split across two reads is one line end.
  bool line_end_awaits_lf = false;
  // Input: a refill delivered nothing. The end of input stays, on a terminal as on a pipe
  // whose writer has gone: later refills deliver nothing without reading again.
  bool input_ended = false;
  // Hands its buffer over at the end of every output statement.
  bool interactive = false;
  // Bound to one of the process's standard handles, which closing leaves open.
  bool standard_handle = false;
  const Transfer* transfer = nullptr;
  BoundedString<255> name;
  std::array<char, text_buffer_capacity> buffer{};
};

// The pending I/O result: 0, or the code of the first failure since the last check.
extern std::uint16_t io_result;

extern TextFile standard_input;
extern TextFile standard_output;
// The channel of run-time error reports: the standard output handle in a console program,
// the message-box collector in a windowed one.
extern TextFile report_output;
extern TextFile standard_error;

// Empties the buffer and forgets what earlier reads saw (a CR at its end, the end of input).
inline void empty_buffer(TextFile& file) {
  file.position = 0;
  file.end = 0;
  file.line_end_awaits_lf = false;
  file.input_ended = false;
}

// Hands an output file's buffered bytes to its handle; a short write sets io_result to 101.
void hand_over(TextFile& file);

}  // namespace console_support
