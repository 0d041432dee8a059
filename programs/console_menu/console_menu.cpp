// A framed menu of five entries with four submenus, driven by the keyboard.

#include <cstdint>

#include "console_support/console_support.hpp"
#include "menu_box.hpp"
#include "text_screen.hpp"

using namespace console_support;
using namespace text_screen;

namespace {

MenuBox menu;
// The last result of menu.run(): an entry's position counted from 1, or 0 for Escape. The submenus
// and the loop in main_program share it.
std::int16_t choice = 0;

// Leaves the new selection in choice for main_program to act on. The menu object is reused, and
// its init releases the entries of the submenu shown before.
void main_menu() {
  clear_screen();
  menu.init(25, 7, 18);
  menu.add_item("File");
  menu.add_item("Edit");
  menu.add_item("Options");
  menu.add_item("Help");
  menu.add_item("Quit");
  choice = menu.run();
  move_cursor(1, 24);
  clear_line_end();
}

void file_menu() {
  choice = 0;
  clear_screen();
  menu.init(25, 7, 18);
  menu.add_item("New");
  menu.add_item("Open");
  menu.add_item("Save");
  menu.add_item("Back");
  // Entries 1 to 3 only bring the menu up again, with the bar back on the first entry.
  while (choice != 4) {
    choice = menu.run();
    move_cursor(1, 24);
    clear_line_end();
    // Escape counts as Back here, whereas in the main menu it ends the program.
    if (choice == 0) choice = 4;
  }
  main_menu();
}

void edit_menu() {
  choice = 0;
  clear_screen();
  menu.init(25, 7, 18);
  menu.add_item("Cut");
  menu.add_item("Copy");
  menu.add_item("Paste");
  menu.add_item("Back");
  while (choice != 4) {
    choice = menu.run();
    move_cursor(1, 24);
    clear_line_end();
    if (choice == 0) choice = 4;
  }
  main_menu();
}

void options_menu() {
  // This submenu is entered with choice at 3, which is also its code for Back; without the reset
  // the loop would be skipped.
  choice = 0;
  clear_screen();
  menu.init(25, 7, 18);
  menu.add_item("Settins");
  menu.add_item("Options");
  menu.add_item("Back");
  while (choice != 3) {
    choice = menu.run();
    move_cursor(1, 24);
    clear_line_end();
    if (choice == 0) choice = 3;
  }
  main_menu();
}

void help_menu() {
  choice = 0;
  clear_screen();
  menu.init(25, 7, 18);
  menu.add_item("Help Content");
  menu.add_item("About");
  menu.add_item("Back");
  while (choice != 3) {
    choice = menu.run();
    move_cursor(1, 24);
    clear_line_end();
    if (choice == 0) choice = 3;
  }
  main_menu();
}

}  // namespace

void main_program() {
  start_text_screen();
  main_menu();
  // Each submenu shows the main menu again before it returns, so choice holds a fresh main menu
  // selection at every test, not the submenu's Back code.
  while (choice != 5) {
    switch (choice) {
      case 0:
        halt(0);
      case 1:
        file_menu();
        break;
      case 2:
        edit_menu();
        break;
      case 3:
        options_menu();
        break;
      case 4:
        help_menu();
        break;
      default:
        break;
    }
  }
  menu.done();
}
