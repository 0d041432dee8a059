#pragma once

// A framed vertical menu on the text screen: a ring of entries on the heap and a highlight bar
// moved with the keyboard.

#include <cstdint>

#include "console_support/bounded_string.hpp"

struct MenuItem {
  MenuItem* prev;
  MenuItem* next;
  std::int16_t x;
  std::int16_t y;
  std::int16_t code;
  console_support::BoundedString<24> label;

  void init(MenuItem* prev_item, MenuItem* next_item, std::int16_t at_x, std::int16_t at_y,
            std::int16_t item_code, const console_support::BoundedString<24>& item_label);
  void draw(bool highlighted);
  std::int16_t get_code();
};

struct MenuBox {
  std::int16_t x;
  std::int16_t y;
  std::int16_t width;
  std::int16_t count;
  MenuItem* first;
  MenuItem* current;

  void init(std::int16_t at_x, std::int16_t at_y, std::int16_t box_width);
  void add_item(const console_support::BoundedString<24>& name);
  void draw();
  std::int16_t run();
  void done();
};
