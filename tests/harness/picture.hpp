#pragma once

// What a window on a virtual display shows, as the window_pixels client prints it (a binary
// PPM), and where two such pictures differ: for tests that look at a program's window.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "display.hpp"

namespace harness {

struct Picture {
  int width = 0;
  int height = 0;
  std::string rgb;  // three bytes a pixel, row by row

  bool operator==(const Picture&) const = default;
  // The mean of the pixel's red, green and blue, 0 to 255.
  int brightness(int x, int y) const;
};

std::optional<Picture> parse_ppm(const std::string& ppm);

// The rectangle that holds every pixel in which two pictures differ, inclusive; empty when
// none does. Pictures of two sizes differ everywhere.
struct Box {
  int left = 0;
  int top = 0;
  int right = -1;
  int bottom = -1;
  bool empty() const { return right < left; }
};

Box difference(const Picture& a, const Picture& b);
std::ostream& operator<<(std::ostream& out, const Box& box);

// Success when the pictures are alike; else where they differ.
::testing::AssertionResult alike(const Picture& expected, const Picture& actual);

// The pictures of windows on one display, taken by the window_pixels program at `grabber`.
class WindowPictures {
 public:
  WindowPictures(const VirtualDisplay& display, std::string grabber)
      : display_(display), grabber_(std::move(grabber)) {}

  std::optional<Picture> take(const std::string& window) const;
  // The window's picture once `wanted` holds for it; the last one taken when it never does
  // within the deadline (windows repaint in their own time, with no event to wait on).
  Picture once(const std::string& window, const std::function<bool(const Picture&)>& wanted,
               Milliseconds deadline) const;
  Picture other_than(const std::string& window, const Picture& before, Milliseconds deadline) const;
  Picture same_as(const std::string& window, const Picture& wanted, Milliseconds deadline) const;

 private:
  const VirtualDisplay& display_;
  std::string grabber_;
};

}  // namespace harness
