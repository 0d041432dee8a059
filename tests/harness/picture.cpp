/*
 * Turns a window grabber's output into pictures, compares them pixel by pixel and waits for a
 * window to look as wanted. once does the waiting for other_than and same_as, calling take for
 * each new picture, which runs the client and passes its output to parse_ppm.
 */
#include "picture.hpp"

#include <algorithm>
#include <sstream>

namespace harness {

using namespace std::chrono_literals;

int Picture::brightness(int x, int y) const {
  // The pixel must lie inside the picture. With width 4, pixel (1, 2) starts at byte (2 * 4 + 1) *
  // 3 = 27.
  const auto at = static_cast<std::size_t>((y * width + x) * 3);
  return (static_cast<unsigned char>(rgb[at]) + static_cast<unsigned char>(rgb[at + 1]) +
          static_cast<unsigned char>(rgb[at + 2])) /
         3;
}

std::optional<Picture> parse_ppm(const std::string& ppm) {
  std::istringstream in(ppm);
  std::string magic;
  Picture picture;
  int maximum = 0;
  if (!(in >> magic >> picture.width >> picture.height >> maximum) || magic != "P6" ||
      maximum != 255) {
    return std::nullopt;
  }
  // Just one, since the first pixel bytes may themselves look like white space.
  in.get();  // the one white space after the header
  picture.rgb = ppm.substr(static_cast<std::size_t>(in.tellg()));
  if (picture.rgb.size() != static_cast<std::size_t>(picture.width) * picture.height * 3) {
    return std::nullopt;
  }
  return picture;
}

Box difference(const Picture& a, const Picture& b) {
  if (a.width != b.width || a.height != b.height) {
    // Covers the larger extent each way: 4x3 against 2x5 gives x 0..3, y 0..4.
    return Box{0, 0, std::max(a.width, b.width) - 1, std::max(a.height, b.height) - 1};
  }
  // Starts inside out, so the first differing pixel sets all four edges; with none, right stays -1
  // and the box is empty.
  Box box{a.width, a.height, -1, -1};
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const auto at = static_cast<std::size_t>((y * a.width + x) * 3);
      if (a.rgb.compare(at, 3, b.rgb, at, 3) == 0) continue;
      box = Box{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                std::max(box.bottom, y)};
    }
  }
  return box;
}

std::ostream& operator<<(std::ostream& out, const Box& box) {
  if (box.empty()) return out << "no pixel changed";
  return out << "pixels changed in x " << box.left << ".." << box.right << ", y " << box.top << ".."
             << box.bottom;
}

::testing::AssertionResult alike(const Picture& expected, const Picture& actual) {
  const Box box = difference(expected, actual);
  if (box.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << box;
}

std::optional<Picture> WindowPictures::take(const std::string& window) const {
  const std::optional<std::string> ppm = display_.client({grabber_, window});
  return ppm ? parse_ppm(*ppm) : std::nullopt;
}

Picture WindowPictures::once(const std::string& window,
                             const std::function<bool(const Picture&)>& wanted,
                             Milliseconds deadline) const {
  // Stays 0 by 0 when no picture could be taken. A failed take leaves the previous one in place.
  Picture last;
  // The result is dropped, so callers must check the returned picture themselves.
  poll_for(
      [&] {
        const std::optional<Picture> now = take(window);
        if (now) last = *now;
        return now && wanted(*now);
      },
      deadline, 50ms);
  return last;
}

Picture WindowPictures::other_than(const std::string& window, const Picture& before,
                                   Milliseconds deadline) const {
  return once(
      window, [&](const Picture& now) { return now != before; }, deadline);
}

Picture WindowPictures::same_as(const std::string& window, const Picture& wanted,
                                Milliseconds deadline) const {
  return once(
      window, [&](const Picture& now) { return now == wanted; }, deadline);
}

}  // namespace harness
