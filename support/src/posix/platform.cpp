// POSIX backend of the platform seam: handles, reads and writes, ticks, the process exit.

#include "platform.hpp"

#include <poll.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "error_codes.hpp"

// The ELF header of the executable, placed by the linker at its load base.
extern "C" const char __ehdr_start[];

namespace console_support::platform {

namespace {

// A descriptor that a parent left non-blocking (a shared pipe, say) is waited on until it is
// ready, as a blocking one would be waited in: its EAGAIN is no failure. False when the wait
// itself fails, with its errno.
bool wait_until_ready(int descriptor, short events) {
  pollfd ready{descriptor, events, 0};
  while (::poll(&ready, 1, -1) < 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

bool would_block(int error_number) {
  return error_number == EAGAIN || error_number == EWOULDBLOCK;
}

}  // namespace

Handle standard_handle(StandardStream stream) {
  switch (stream) {
    case StandardStream::input:
      return STDIN_FILENO;
    case StandardStream::output:
      return STDOUT_FILENO;
    case StandardStream::error:
      return STDERR_FILENO;
  }
  return no_handle;
}

ReadResult read(Handle handle, char* data, std::size_t size) {
  const int descriptor = static_cast<int>(handle);
  for (;;) {
    const ssize_t count = ::read(descriptor, data, size);
    if (count >= 0) return {static_cast<std::size_t>(count), 0};
    // A signal that interrupted the wait is no failure of the read.
    if (errno == EINTR) continue;
    if (would_block(errno) && wait_until_ready(descriptor, POLLIN)) continue;
    return {0, translate_error(errno)};
  }
}

std::size_t write(Handle handle, const char* data, std::size_t size) {
  const int descriptor = static_cast<int>(handle);
  std::size_t written = 0;
  while (written < size) {
    const ssize_t count = ::write(descriptor, data + written, size - written);
    if (count > 0) {
      written += static_cast<std::size_t>(count);
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else if (count < 0 && would_block(errno) && wait_until_ready(descriptor, POLLOUT)) {
      continue;
    } else {
      break;
    }
  }
  return written;
}

bool is_character_device(Handle handle) {
  struct stat status;
  return ::fstat(static_cast<int>(handle), &status) == 0 && S_ISCHR(status.st_mode);
}

std::uint32_t tick_count() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1'000'000);
}

std::uintptr_t module_base() {
  return reinterpret_cast<std::uintptr_t>(__ehdr_start);
}

void exit_process(std::uint16_t code) {
  std::exit(code & 0xFF);
}

void end_process_at_once(std::uint16_t code) {
  ::_exit(code & 0xFF);
}

}  // namespace console_support::platform
