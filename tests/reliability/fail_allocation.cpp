// Preloaded into a program: the allocation numbered FAIL_ALLOCATION (counting from 1) returns
// no memory. At exit the number of allocations is written to the file ALLOCATION_COUNT names,
// so that a test can try every one of them.

#include <cerrno>
#include <cstddef>
#include <cstdlib>

#include "allocation_count.hpp"

extern "C" void* __libc_malloc(std::size_t size);

namespace {

unsigned long allocations = 0;
unsigned long failing = 0;

[[gnu::constructor]] void read_settings() {
  if (const char* number = std::getenv("FAIL_ALLOCATION"))
    failing = std::strtoul(number, nullptr, 10);
}

[[gnu::destructor]] void write_count() {
  write_allocation_count(allocations);
}

}  // namespace

extern "C" void* malloc(std::size_t size) {
  if (++allocations == failing) {
    errno = ENOMEM;
    return nullptr;
  }
  return __libc_malloc(size);
}
