/*
 * Builds a vertical menu as a circular doubly linked list of heap entries, draws it in a frame and
 * lets the keyboard move a highlight bar over it. init sets the place and width, add_item appends
 * entries, run draws everything and returns the chosen entry's code, and done frees the entries.
 * At least one entry must be added before drawing, because draw and run follow the ring without
 * checking for an empty one.
 */
#include "menu_box.hpp"

#include "console_support/console_support.hpp"
#include "text_screen.hpp"

using namespace console_support;
using namespace text_screen;

namespace {

constexpr std::int16_t normal = 7;
constexpr std::int16_t highlighted_colours = 112;

// The frame's bytes in the PC character set.
constexpr char top_left = static_cast<char>(218);
constexpr char top_right = static_cast<char>(191);
constexpr char bottom_left = static_cast<char>(192);
constexpr char bottom_right = static_cast<char>(217);
constexpr char horizontal = static_cast<char>(196);
constexpr char vertical = static_cast<char>(179);

// Key values: a character's code, or 256 times the scan code of a key without one.
constexpr std::uint16_t enter_key = 13;
constexpr std::uint16_t escape_key = 27;
constexpr std::uint16_t home_key = 256 * 71;
constexpr std::uint16_t up_key = 256 * 72;
constexpr std::uint16_t left_key = 256 * 75;
constexpr std::uint16_t right_key = 256 * 77;
constexpr std::uint16_t end_key = 256 * 79;
constexpr std::uint16_t down_key = 256 * 80;

}  // namespace

// Sets only this entry's own links; add_item makes the neighbours point back to it.
void MenuItem::init(MenuItem* prev_item, MenuItem* next_item, std::int16_t at_x, std::int16_t at_y,
                    std::int16_t item_code, const BoundedString<24>& item_label) {
  prev = prev_item;
  next = next_item;
  x = at_x;
  y = at_y;
  code = item_code;
  label = item_label;
}

void MenuItem::draw(bool highlighted) {
  text_attribute = highlighted ? highlighted_colours : normal;
  move_cursor(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y));
  write(standard_output, label);
}

std::int16_t MenuItem::get_code() {
  return code;
}

// The box must be zeroed or hold a valid ring beforehand, since a non-null first is taken as an
// earlier menu to free.
void MenuBox::init(std::int16_t at_x, std::int16_t at_y, std::int16_t box_width) {
  if (first != nullptr) done();
  *this = MenuBox{};
  x = at_x;
  y = at_y;
  width = box_width;
  if (width > 24) width = 24;
  // Keeps the right side of the frame, at column x + width, within column 80: x = 70 with width 18
  // is cut to 10.
  if (x + width > 80) width = static_cast<std::int16_t>(80 - x);
}

// Pads or cuts the label to exactly the box width, so the bar is equally long on every entry: at
// width 18, "File" gets 14 blanks. The running count gives both the code and the row, so the third
// entry of a box at y = 7 has code 3 and row 9.
void MenuBox::add_item(const BoundedString<24>& name) {
  BoundedString<24> copy = name;
  count = static_cast<std::int16_t>(count + 1);
  while (static_cast<std::int16_t>(copy.length()) < width) copy.append(' ');
  if (static_cast<std::int16_t>(copy.length()) > width) {
    copy.set_length(static_cast<std::size_t>(width));
  }
  MenuItem* item = new_record<MenuItem>();
  const auto item_y = static_cast<std::int16_t>(y + count - 1);
  if (first == nullptr) {
    // A lone entry is its own neighbour on both sides, which lets the ring be followed without
    // null checks.
    item->init(item, item, x, item_y, count, copy);
    first = item;
  } else {
    item->init(first->prev, first, x, item_y, count, copy);
    // first->prev is still the old last entry here; it must be linked to the new one before the
    // next line replaces it.
    first->prev->next = item;
    first->prev = item;
  }
}

// The frame lies one cell outside the entries: x = 25, y = 7, width 18 and five entries give
// columns 24 to 43 and rows 6 to 12. The closing loop leaves current at first, which is where run
// starts its bar.
void MenuBox::draw() {
  const auto left_side = static_cast<std::uint8_t>(x - 1);
  const auto right_side = static_cast<std::uint8_t>(x + width);
  move_cursor(left_side, static_cast<std::uint8_t>(y - 1));
  write(standard_output, top_left);
  for (std::int16_t i = 1; i <= width; ++i) write(standard_output, horizontal);
  write(standard_output, top_right);
  for (std::int16_t r = y; r <= y + count - 1; ++r) {
    move_cursor(left_side, static_cast<std::uint8_t>(r));
    write(standard_output, vertical);
    move_cursor(right_side, static_cast<std::uint8_t>(r));
    write(standard_output, vertical);
  }
  move_cursor(left_side, static_cast<std::uint8_t>(y + count));
  write(standard_output, bottom_left);
  for (std::int16_t i = 1; i <= width; ++i) write(standard_output, horizontal);
  write(standard_output, bottom_right);
  current = first;
  do {
    current->draw(false);
    current = current->next;
  } while (current != first);
}

std::int16_t MenuBox::run() {
  const std::uint8_t remembered_column = cursor_column();
  const std::uint8_t remembered_row = cursor_row();
  draw();
  std::int16_t result = 0;
  bool finished = false;
  do {
    current->draw(true);
    std::uint16_t key = read_key();
    // A key without a character arrives as 0 followed by its scan code: Up gives 0, then 72, and
    // becomes 256 * 72 = 18432. A 0 with nothing behind it matches no case and is ignored.
    if (key == 0 && key_waiting()) key = static_cast<std::uint16_t>(256 * read_key());
    // The bar is taken off before current moves, or the old entry would stay highlighted.
    current->draw(false);
    switch (key) {
      case enter_key:
        result = current->get_code();
        finished = true;
        break;
      case escape_key:
        result = 0;
        finished = true;
        break;
      case home_key:
        current = first;
        break;
      case up_key:
      case left_key:
        // The ring wraps round: Up on the first entry goes to the last.
        current = current->prev;
        break;
      case right_key:
      case down_key:
        current = current->next;
        break;
      case end_key:
        current = first->prev;
        break;
      default:
        break;
    }
  } while (!finished);
  move_cursor(remembered_column, remembered_row);
  return result;
}

void MenuBox::done() {
  if (first == nullptr) return;
  // Opens the ring into a list that ends in null; otherwise the loop would come back to entries
  // already freed. With a single entry this clears its own link, and the loop runs once.
  first->prev->next = nullptr;
  do {
    current = first;
    // The next link has to be read before the entry is disposed of. At the end first is null, so a
    // repeated call returns at once.
    first = first->next;
    dispose_record(current);
    current = nullptr;
  } while (first != nullptr);
}
