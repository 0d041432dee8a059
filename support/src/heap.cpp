#include "console_support/heap.hpp"

#include <cstdlib>

#include "console_support/runtime.hpp"
#include "program_exit.hpp"

namespace console_support {

namespace {
// An address inside the caller: where the library raised the error.
[[gnu::noinline]] const void* this_position() {
  return __builtin_return_address(0);
}
}  // namespace

void* allocate_record(std::size_t size) {
  void* record = std::malloc(size);
  if (record == nullptr) {
    // The location is inside the library; the stack lines start with this routine's return.
    const void* frame = __builtin_frame_address(0);
    fail(203, code_location(this_position()), frame, &record);
  }
  return record;
}

void memory_exhausted() {
  const void* frame = __builtin_frame_address(0);
  int floor = 0;
  fail(203, code_location(this_position()), frame, &floor);
}

void release_record(void* record) {
  std::free(record);
}

}  // namespace console_support
