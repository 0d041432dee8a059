// Two polygons: their areas, and whether one lies inside the other by their bounding boxes.

#include <array>
#include <cstdint>

#include "console_support/console_support.hpp"

using namespace console_support;

namespace {

// Room for every count a 16-bit answer can give, not only 100, so that every point line typed
// is read as a point; the pages a small polygon does not use are never touched.
constexpr std::size_t array_points = 32767;
using Points = std::array<double, array_points + 1>;

std::int16_t count1 = 0, count2 = 0;
// Wider than the counts, so that a loop up to a count of 32767 ends.
std::int32_t i = 0;
Points x1{}, y1{};
Points x2{}, y2{};
double area1 = 0, area2 = 0;
double min_x1 = 0, max_x1 = 0, min_y1 = 0, max_y1 = 0;
double min_x2 = 0, max_x2 = 0, min_y2 = 0, max_y2 = 0;

double area(const Points& x, const Points& y, std::int16_t n) {
  double sum = 0;
  for (std::int32_t k = 1; k <= n; ++k) {
    const std::int32_t m = k == n ? 1 : k + 1;
    sum = sum + (x[k] * y[m] - x[m] * y[k]);
  }
  return (sum < 0 ? -sum : sum) * 0.5;
}

void bounding_box(const Points& x, const Points& y, std::int16_t n, double& min_x, double& max_x,
                  double& min_y, double& max_y) {
  min_x = x[1];
  max_x = x[1];
  min_y = y[1];
  max_y = y[1];
  for (std::int32_t k = 1; k <= n; ++k) {
    if (min_x > x[k]) min_x = x[k];
    if (max_x < x[k]) max_x = x[k];
    if (min_y > y[k]) min_y = y[k];
    if (max_y < y[k]) max_y = y[k];
  }
}

}  // namespace

void main_program() {
  write_line(standard_output);
  write_line(standard_output, "Input number of points of first polygon:");
  read_line(standard_input, count1);
  write_line(standard_output);
  write_line(standard_output, "Input position data of first polygon:");
  for (i = 1; i <= count1; ++i) read_line(standard_input, x1[i], y1[i]);
  write_line(standard_output);
  write_line(standard_output, "Input number of points of second polygon:");
  read_line(standard_input, count2);
  write_line(standard_output);
  write_line(standard_output, "Input position data of second polygon:");
  for (i = 1; i <= count2; ++i) read_line(standard_input, x2[i], y2[i]);

  area1 = area(x1, y1, count1);
  write_line(standard_output);
  write_line(standard_output, "Square of first polygon = ", fixed(area1, 5, 2));
  area2 = area(x2, y2, count2);
  write_line(standard_output);
  write_line(standard_output, "Square of second polygon = ", fixed(area2, 5, 2));
  write_line(standard_output);

  bounding_box(x1, y1, count1, min_x1, max_x1, min_y1, max_y1);
  bounding_box(x2, y2, count2, min_x2, max_x2, min_y2, max_y2);
  if (min_x2 > min_x1 && max_x2 < max_x1 && min_y2 > min_y1 && max_y2 < max_y1) {
    write_line(standard_output, "Second polygon is laying completely in first polygon");
  } else if (min_x1 > min_x2 && max_x1 < max_x2 && min_y1 > min_y2 && max_y1 < max_y2) {
    write_line(standard_output, "First polygon is laying completely in second polygon");
  } else {
    write_line(standard_output, "none polygon is laying completely in other");
  }
  write_line(standard_output);
  read_line(standard_input);
}
