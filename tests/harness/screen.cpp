/*
 * Renders a screen as text through its virtual readers, so one `dump` serves every kind of screen.
 */
#include "screen.hpp"

namespace harness {

std::string Screen::dump() const {
  std::string text = "\n";
  for (int r = 1; r <= rows(); ++r) text += std::to_string(r) + "|" + row(r) + "\n";
  const auto [column, row] = cursor();
  return text + "cursor column " + std::to_string(column) + " row " + std::to_string(row);
}

}  // namespace harness
