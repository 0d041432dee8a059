#include "stack_walk.hpp"

#include <cstdint>

namespace console_support::stack_walk {

namespace {
const Frame* start_up_frame = nullptr;

// A frame worth following: above the last one, below the start-up, and aligned. The bounds keep
// the walk on the stack even when a fault has left a frame pointer pointing elsewhere.
bool plausible(const Frame* frame, const void* floor) {
  return frame != nullptr && static_cast<const void*>(frame) > floor && frame < start_up_frame &&
         reinterpret_cast<std::uintptr_t>(frame) % alignof(Frame) == 0;
}
}  // namespace

void set_start_up_frame(const void* frame) {
  start_up_frame = static_cast<const Frame*>(frame);
}

std::size_t return_addresses(const void* routine, const void* floor, const void** out,
                             std::size_t limit) {
  std::size_t count = 0;
  auto frame = static_cast<const Frame*>(routine);
  while (count < limit && plausible(frame, floor)) {
    out[count++] = frame->return_address;
    if (frame->caller == start_up_frame) break;
    floor = frame;
    frame = frame->caller;
  }
  return count;
}

}  // namespace console_support::stack_walk
