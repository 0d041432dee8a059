/*
 * Checks MenuBox without running the whole program: the limits on width and label, the ring its
 * entries form, the release of entries, and what drawing leaves on the screen. The ring tests only
 * read the linked entries and need no screen. The tests that paint or move the cursor first call
 * recording_screen::start, which supplies a blank grid of known size, and then read the cells and
 * cursor back from it. Tests that add entries end with done, which gives the entries up.
 */
#include "menu_box.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_support/console_support.hpp"
#include "recording_screen.hpp"
#include "text_screen.hpp"

namespace {

// The expected width is the smallest of the width asked for, 24 and 80 - x. At column 70 a width
// of 18 becomes 10, which leaves column 80 for the right border.
struct WidthCase {
  std::int16_t x, y, width, expected_width;
};

// GoogleTest finds this overload through the argument's type and uses it to describe a failing
// case.
void PrintTo(const WidthCase& c, std::ostream* out) {
  *out << "width " << c.width << " at column " << c.x << " gives " << c.expected_width;
}

class MenuWidth : public testing::TestWithParam<WidthCase> {};

TEST_P(MenuWidth, IsLimitedTo24AndToColumn80) {
  const WidthCase& c = GetParam();
  MenuBox menu{};
  menu.init(c.x, c.y, c.width);
  EXPECT_EQ(menu.x, c.x);
  EXPECT_EQ(menu.y, c.y);
  EXPECT_EQ(menu.width, c.expected_width);
  EXPECT_EQ(menu.count, 0);
  EXPECT_EQ(menu.first, nullptr);
  EXPECT_EQ(menu.current, nullptr);
}

// Columns 56 and 57 stand on either side of the limit: 80 - 56 still allows the full 24, 80 - 57
// only 23.
INSTANTIATE_TEST_SUITE_P(Cases, MenuWidth,
                         testing::Values(WidthCase{25, 7, 18, 18}, WidthCase{25, 7, 24, 24},
                                         WidthCase{25, 7, 30, 24}, WidthCase{70, 7, 18, 10},
                                         WidthCase{56, 7, 24, 24}, WidthCase{57, 7, 24, 23}));

struct LabelCase {
  std::int16_t width;
  std::string name;
  std::string label;
};

void PrintTo(const LabelCase& c, std::ostream* out) {
  *out << ::testing::PrintToString(c.name) << " in " << c.width;
}

class MenuLabel : public testing::TestWithParam<LabelCase> {};

TEST_P(MenuLabel, IsPaddedOrCutToTheWidth) {
  const LabelCase& c = GetParam();
  MenuBox menu{};
  menu.init(1, 1, c.width);
  menu.add_item(std::string_view(c.name));
  EXPECT_EQ(std::string(menu.first->label.view()), c.label);
  menu.done();
}

// "Help" gets 14 blanks to fill 18 columns, "Back" fits its 4 exactly, and "Help Content" loses
// its last two letters in 10. The 30 characters of the fourth case stop at the limit of 24, and an
// empty name still gives a full row of blanks.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuLabel,
    testing::Values(LabelCase{18, "Help", "Help" + std::string(14, ' ')},
                    LabelCase{4, "Back", "Back"}, LabelCase{10, "Help Content", "Help Conte"},
                    LabelCase{24, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", "ABCDEFGHIJKLMNOPQRSTUVWX"},
                    LabelCase{18, "", std::string(18, ' ')}));

TEST(MenuRing, OneEntryLinksToItself) {
  MenuBox menu{};
  menu.init(25, 7, 18);
  menu.add_item("File");
  // An assertion that ends the test, because the lines after it dereference first.
  ASSERT_NE(menu.first, nullptr);
  EXPECT_EQ(menu.first->prev, menu.first);
  EXPECT_EQ(menu.first->next, menu.first);
  EXPECT_EQ(menu.first->get_code(), 1);
  EXPECT_EQ(menu.first->x, 25);
  EXPECT_EQ(menu.first->y, 7);
  EXPECT_EQ(menu.count, 1);
  // Adding entries selects none of them; current stays null until draw sets it to the first.
  EXPECT_EQ(menu.current, nullptr);
  menu.done();
}

TEST(MenuRing, EntriesStandInOrderBothWays) {
  const std::vector<std::string> names = {"File", "Edit", "Options", "Help", "Quit"};
  MenuBox menu{};
  menu.init(25, 7, 18);
  for (const std::string& name : names) menu.add_item(std::string_view(name));
  EXPECT_EQ(menu.count, 5);
  EXPECT_EQ(menu.current, nullptr);

  MenuItem* item = menu.first;
  for (std::size_t k = 1; k <= names.size(); ++k) {
    EXPECT_EQ(item->get_code(), static_cast<std::int16_t>(k));
    EXPECT_EQ(item->x, 25);
    // Entries go one to a row from the menu's own row, so the fifth stands in row 11.
    EXPECT_EQ(item->y, static_cast<std::int16_t>(7 + k - 1));
    EXPECT_EQ(std::string(item->label.view()).substr(0, names[k - 1].size()), names[k - 1]);
    EXPECT_EQ(item->next->prev, item);
    item = item->next;
  }
  // Five steps along next from the first entry must lead back to it, which shows that the ring
  // closes and holds nothing extra.
  EXPECT_EQ(item, menu.first);
  EXPECT_EQ(menu.first->prev->get_code(), 5);
  menu.done();
}

TEST(MenuDone, OnAnEmptyMenuDoesNothing) {
  MenuBox menu{};
  // No init comes before this call, so done must cope with a menu that never held an entry.
  menu.done();
  EXPECT_EQ(menu.first, nullptr);
  EXPECT_EQ(menu.current, nullptr);
}

TEST(MenuDone, ReleasesEveryEntry) {
  MenuBox menu{};
  menu.init(25, 7, 18);
  for (const char* name : {"New", "Open", "Save"}) menu.add_item(std::string_view(name));
  menu.done();
  EXPECT_EQ(menu.first, nullptr);
  EXPECT_EQ(menu.current, nullptr);
}

TEST(MenuInit, EmptiesAMenuInUse) {
  MenuBox menu{};
  menu.init(25, 7, 18);
  for (const char* name : {"New", "Open"}) menu.add_item(std::string_view(name));
  // A second init without done in between must drop both entries and restart the numbering, so
  // that "Cut" gets code 1 and links only to itself.
  menu.init(25, 7, 18);
  EXPECT_EQ(menu.count, 0);
  EXPECT_EQ(menu.first, nullptr);
  menu.add_item("Cut");
  EXPECT_EQ(menu.first->get_code(), 1);
  EXPECT_EQ(menu.first->next, menu.first);
  menu.done();
}

// The rows a menu at (25, 7) of width 18 occupies, as the PC bytes painted.
std::vector<std::string> framed(const std::vector<std::string>& names) {
  const std::string edge(18, '\xC4');
  std::vector<std::string> rows = {"\xDA" + edge + "\xBF"};
  for (const std::string& name : names) {
    // The subtraction is unsigned, so a name must not be longer than 18 bytes.
    rows.push_back("\xB3" + name + std::string(18 - name.size(), ' ') + "\xB3");
  }
  rows.push_back("\xC0" + edge + "\xD9");
  return rows;
}

TEST(MenuDraw, PaintsTheFrameAndEachEntryOnce) {
  for (const std::vector<std::string>& names :
       {std::vector<std::string>{"Quit"},
        std::vector<std::string>{"File", "Edit", "Options", "Help", "Quit"}}) {
    SCOPED_TRACE(names.size());
    recording_screen::start(80, 25);
    MenuBox menu{};
    menu.init(25, 7, 18);
    for (const std::string& name : names) menu.add_item(std::string_view(name));
    menu.draw();

    const std::vector<std::string> expected = framed(names);
    for (int row = 1; row <= 25; ++row) {
      // Row 6 holds the top border and gives k = 0, row 7 the first name. Rows above 6 wrap round
      // to huge values and are expected blank, as are the rows below the frame.
      const std::size_t k = static_cast<std::size_t>(row - 6);
      const std::string text = recording_screen::row_text(row);
      if (row >= 6 && k < expected.size()) {
        // The left border is in column 24, so 23 blanks, 20 framed bytes and 37 blanks make up the
        // 80 columns.
        EXPECT_EQ(text, std::string(23, ' ') + expected[k] + std::string(37, ' ')) << row;
      } else {
        EXPECT_EQ(text, std::string(80, ' ')) << row;
      }
    }
    // The frame keeps the terminal's colours the first time; entries are light grey on black.
    EXPECT_TRUE(recording_screen::cell(24, 6).colours.terminal_default);
    for (int row = 7; row < 7 + static_cast<int>(names.size()); ++row) {
      EXPECT_EQ(recording_screen::cell(25, row).colours, (text_screen::Colours{7, false}));
    }
    EXPECT_EQ(menu.current, menu.first);
    // The last thing painted is the last entry, in columns 25 to 42, so the cursor rests just
    // behind it in column 43 rather than after the frame.
    EXPECT_EQ(recording_screen::cursor_column(), 43);
    EXPECT_EQ(recording_screen::cursor_row(), 7 + static_cast<int>(names.size()) - 1);
    menu.done();
  }
}

TEST(MenuDraw, LaterFramesTakeTheAttributeLeftBehind) {
  recording_screen::start(80, 25);
  MenuBox menu{};
  menu.init(25, 7, 18);
  menu.add_item("New");
  menu.draw();
  // The first draw ends with the entries' colours in force, and the second frame is painted in
  // them.
  menu.draw();
  EXPECT_EQ(recording_screen::cell(24, 6).colours, (text_screen::Colours{7, false}));
  menu.done();
}

// Text that reaches the last column is cut there, not wrapped, and the cursor is held there.
TEST(Painting, StopsAtTheLastColumn) {
  recording_screen::start(45, 24);
  text_screen::move_cursor(40, 3);
  console_support::write(console_support::standard_output, "ABCDEFGHIJ");
  // From column 40 of 45 there is room for six letters, so "GHIJ" is dropped.
  EXPECT_EQ(recording_screen::row_text(3), std::string(39, ' ') + "ABCDEF");
  EXPECT_EQ(recording_screen::row_text(4), std::string(45, ' '));
  EXPECT_EQ(recording_screen::cursor_column(), 45);
  EXPECT_EQ(recording_screen::cursor_row(), 3);
}

TEST(MoveCursor, IgnoresPositionsOutsideTheScreen) {
  recording_screen::start(80, 25);
  // A known valid position, so that a move wrongly accepted below shows as a change.
  text_screen::move_cursor(10, 5);
  // Each pair has one coordinate just outside the 80 by 25 screen and the other valid, so both
  // limits of both axes are tried separately.
  for (const auto& [column, row] : {std::pair{0, 5}, {81, 5}, {10, 0}, {10, 26}}) {
    text_screen::move_cursor(static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row));
    EXPECT_EQ(text_screen::cursor_column(), 10);
    EXPECT_EQ(text_screen::cursor_row(), 5);
  }
  // The far corner is still inside and must be accepted.
  text_screen::move_cursor(80, 25);
  EXPECT_EQ(text_screen::cursor_column(), 80);
  EXPECT_EQ(text_screen::cursor_row(), 25);
}

}  // namespace
