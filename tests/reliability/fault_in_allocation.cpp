// Preloaded into a program: an allocator of its own in front of the C library's, with a lock that
// every allocation and release takes, as allocators do. The allocation numbered
// FAULT_ALLOCATION (counting malloc from 1) faults while it holds the lock: whatever allocates or
// releases after that waits for ever. At exit the number of allocations is written to the file
// that ALLOCATION_COUNT names.

#include <sched.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>

#include "allocation_count.hpp"

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);
}

namespace {

std::atomic_flag lock = ATOMIC_FLAG_INIT;
unsigned long allocations = 0;
unsigned long faulting = 0;
// Volatile, so that the store is made and faults (a compiler may turn a plain one into a trap).
volatile int* volatile nowhere = nullptr;

class Held {
 public:
  Held() {
    while (lock.test_and_set(std::memory_order_acquire)) ::sched_yield();
  }
  ~Held() { lock.clear(std::memory_order_release); }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
};

[[gnu::constructor]] void read_settings() {
  if (const char* number = std::getenv("FAULT_ALLOCATION")) {
    faulting = std::strtoul(number, nullptr, 10);
  }
}

[[gnu::destructor]] void write_count() {
  write_allocation_count(allocations);
}

}  // namespace

extern "C" void* malloc(std::size_t size) {
  const Held held;
  if (++allocations == faulting) *nowhere = 0;
  return __libc_malloc(size);
}

extern "C" void free(void* block) {
  const Held held;
  __libc_free(block);
}

extern "C" void* calloc(std::size_t count, std::size_t size) {
  const Held held;
  return __libc_calloc(count, size);
}

extern "C" void* realloc(void* block, std::size_t size) {
  const Held held;
  return __libc_realloc(block, size);
}

extern "C" void* memalign(std::size_t alignment, std::size_t size) {
  const Held held;
  return __libc_memalign(alignment, size);
}

extern "C" void* aligned_alloc(std::size_t alignment, std::size_t size) {
  return memalign(alignment, size);
}

extern "C" int posix_memalign(void** block, std::size_t alignment, std::size_t size) {
  void* const allocated = memalign(alignment, size);
  if (allocated == nullptr) return ENOMEM;
  *block = allocated;
  return 0;
}
