// How often four consecutive entries of twenty typed lines spell "vond", one letter per entry.

#include <array>
#include <cstdint>

#include "console_support/console_support.hpp"

using namespace console_support;

namespace {

std::array<BoundedString<255>, 20 + 1> entries;
std::int16_t entry_no = 0;
std::int16_t match_count = 0;

}  // namespace

void main_program() {
  write_line(standard_output);
  write_line(standard_output, "Input 20 symbols:");
  for (entry_no = 1; entry_no <= 20; ++entry_no) read_line(standard_input, entries[entry_no]);
  match_count = 0;
  for (entry_no = 1; entry_no <= 20; ++entry_no) {
    // A run needs four entries, so it cannot start after the 17th.
    if (entry_no + 3 <= 20 && entries[entry_no] == "v" && entries[entry_no + 1] == "o" &&
        entries[entry_no + 2] == "n" && entries[entry_no + 3] == "d") {
      ++match_count;
    }
  }
  write_line(standard_output);
  write_line(standard_output, "String \"vond\" has ", match_count,
             " entances in entered array of symbols");
  read_line(standard_input);
}
