// A program whose first read of standard input fails with the system error code that the input
// names ("22" for EINVAL), so that the run-time error a failed read gives can be seen for every
// code. Its own read stands in for the C library's in the whole program.

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "console_support/console_support.hpp"

using namespace console_support;

namespace {
std::int16_t number = 0;
}  // namespace

extern "C" ssize_t read(int descriptor, void* data, std::size_t size) {
  const auto count = ::syscall(SYS_read, descriptor, data, size);
  if (descriptor != STDIN_FILENO || count <= 0) return count;
  int code = 0;
  for (auto* byte = static_cast<const char*>(data);
       byte < static_cast<const char*>(data) + count && *byte >= '0' && *byte <= '9'; ++byte) {
    code = code * 10 + (*byte - '0');
  }
  errno = code;
  return -1;
}

void main_program() {
  read_line(standard_input, number);
  write_line(standard_output, "read ", number);
}
