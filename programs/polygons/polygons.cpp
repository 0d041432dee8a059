// Two polygons: their areas, and whether one lies inside the other by their bounding boxes.

#include <cstddef>
#include <cstdint>

#include "console_support/console_support.hpp"

using namespace console_support;

namespace {

// Room for every count a 16-bit answer can give, not only 100, so that every point line typed
// is read as a point; the pages a small polygon does not use are never touched. Plain arrays:
// the program is built without inlining, and an element access stays a load.
constexpr std::size_t array_points = 32767;

std::int16_t count1 = 0, count2 = 0;
// Wider than the counts, so that a loop up to a count of 32767 ends.
std::int32_t i = 0;
// The point after point i around the polygon, for the shoelace sum.
std::int32_t next = 0;
double x1[array_points + 1] = {}, y1[array_points + 1] = {};
double x2[array_points + 1] = {}, y2[array_points + 1] = {};
double area1 = 0, area2 = 0;
double min_x1 = 0, max_x1 = 0, min_y1 = 0, max_y1 = 0;
double min_x2 = 0, max_x2 = 0, min_y2 = 0, max_y2 = 0;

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

  // The area: half the absolute value of the shoelace sum, which area1 gathers first.
  area1 = 0;
  for (i = 1; i <= count1; ++i) {
    next = i == count1 ? 1 : i + 1;
    area1 = area1 + (x1[i] * y1[next] - x1[next] * y1[i]);
  }
  area1 = (area1 < 0 ? -area1 : area1) * 0.5;
  write_line(standard_output);
  write_line(standard_output, "Square of first polygon = ", fixed(area1, 5, 2));
  area2 = 0;
  for (i = 1; i <= count2; ++i) {
    next = i == count2 ? 1 : i + 1;
    area2 = area2 + (x2[i] * y2[next] - x2[next] * y2[i]);
  }
  area2 = (area2 < 0 ? -area2 : area2) * 0.5;
  write_line(standard_output);
  write_line(standard_output, "Square of second polygon = ", fixed(area2, 5, 2));
  write_line(standard_output);

  // The bounding boxes, the first completely before the second. Point 1 starts each box, also
  // when no point was read (it is then the origin).
  min_x1 = x1[1];
  max_x1 = x1[1];
  min_y1 = y1[1];
  max_y1 = y1[1];
  for (i = 1; i <= count1; ++i) {
    if (min_x1 > x1[i]) min_x1 = x1[i];
    if (max_x1 < x1[i]) max_x1 = x1[i];
    if (min_y1 > y1[i]) min_y1 = y1[i];
    if (max_y1 < y1[i]) max_y1 = y1[i];
  }
  min_x2 = x2[1];
  max_x2 = x2[1];
  min_y2 = y2[1];
  max_y2 = y2[1];
  for (i = 1; i <= count2; ++i) {
    if (min_x2 > x2[i]) min_x2 = x2[i];
    if (max_x2 < x2[i]) max_x2 = x2[i];
    if (min_y2 > y2[i]) min_y2 = y2[i];
    if (max_y2 < y2[i]) max_y2 = y2[i];
  }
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
