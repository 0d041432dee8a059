// Preloaded into a program: the allocation numbered FAIL_ALLOCATION (counting from 1) returns
// no memory. At exit the number of allocations is written to the file ALLOCATION_COUNT names,
// so that a test can try every one of them.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

extern "C" void* __libc_malloc(std::size_t size);

namespace {

unsigned long allocations = 0;
unsigned long failing = 0;

[[gnu::constructor]] void read_settings() {
  if (const char* number = std::getenv("FAIL_ALLOCATION"))
    failing = std::strtoul(number, nullptr, 10);
}

[[gnu::destructor]] void write_count() {
  const char* name = std::getenv("ALLOCATION_COUNT");
  if (name == nullptr) return;
  const int file = ::open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (file < 0) return;
  char text[32];
  const int length = std::snprintf(text, sizeof text, "%lu\n", allocations);
  if (::write(file, text, static_cast<std::size_t>(length)) < 0) {
    // Nothing to do: the count is missing and the test says so.
  }
  ::close(file);
}

}  // namespace

extern "C" void* malloc(std::size_t size) {
  if (++allocations == failing) {
    errno = ENOMEM;
    return nullptr;
  }
  return __libc_malloc(size);
}
