#pragma once

#include <cstddef>

namespace console_support::stack_walk {

// A frame of the frame-pointer chain: the caller's frame, then the return address.
struct Frame {
  const Frame* caller;
  const void* return_address;
};

// The frame of the start-up routine that calls the main routine; the walk ends below it.
void set_start_up_frame(const void* frame);

// The return addresses of the active routines, innermost first, starting with `routine` and
// ending with the main routine's return into the start-up. Frames must lie above `floor`.
// Returns how many were stored (at most `limit`).
std::size_t return_addresses(const void* routine, const void* floor, const void** out,
                             std::size_t limit);

}  // namespace console_support::stack_walk
