#pragma once

// For the preloaded allocators: how many allocations a run made, written at its exit to the file
// that ALLOCATION_COUNT names, so that a test can try every one of them.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

inline void write_allocation_count(unsigned long allocations) {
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
