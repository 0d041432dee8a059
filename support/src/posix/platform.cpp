// POSIX backend of the platform seam: handles, reads and writes, ticks, the process exit.

#include "platform.hpp"

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "error_codes.hpp"

// The ELF header of the executable, placed by the linker at its load base.
extern "C" const char __ehdr_start[];

namespace console_support::platform {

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
  for (;;) {
    const ssize_t count = ::read(static_cast<int>(handle), data, size);
    if (count >= 0) return {static_cast<std::size_t>(count), 0};
    // A signal that interrupted the wait is no failure of the read.
    if (errno != EINTR) return {0, translate_error(errno)};
  }
}

std::size_t write(Handle handle, const char* data, std::size_t size) {
  std::size_t written = 0;
  while (written < size) {
    const ssize_t count = ::write(static_cast<int>(handle), data + written, size - written);
    if (count > 0) {
      written += static_cast<std::size_t>(count);
    } else if (count < 0 && errno == EINTR) {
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

}  // namespace console_support::platform
