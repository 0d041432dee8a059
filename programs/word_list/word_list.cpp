// Words read into a linked list, printed again as a word chain: each word begins with the last
// letter of the one before it, as far as the remaining words allow.

#include <bitset>
#include <cstdint>

#include "console_support/console_support.hpp"

using namespace console_support;

namespace {

struct WordNode {
  BoundedString<30> word;
  WordNode* next;
};

std::int16_t word_count = 0;
WordNode* input_list = nullptr;
WordNode* new_list = nullptr;
WordNode* cursor = nullptr;
WordNode* new_tail = nullptr;
std::int16_t index = 0, position = 0;

// Which input nodes have been taken, by position. An emptied word alone cannot tell, since an
// empty word may also have been typed.
std::bitset<32768> used;

void read_words() {
  write(standard_output, "Input number of words to input: ");
  read_line(standard_input, word_count);
  write_line(standard_output);
  if (word_count <= 0) {
    write_line(standard_output);
    write_line(standard_output, "Incorrect word number entered.");
    read_line(standard_input);
    halt(1);
  }
  input_list = new_record<WordNode>();
  cursor = input_list;
  write(standard_output, "Input word N1: ");
  read_line(standard_input, cursor->word);
  // Counts index from 2 to word_count without stepping past it, which a count of 32767 would
  // turn into -32768 and a loop without end.
  index = 1;
  while (index < word_count) {
    ++index;
    cursor->next = new_record<WordNode>();
    write(standard_output, "Input word N", index, ": ");
    read_line(standard_input, cursor->next->word);
    cursor = cursor->next;
  }
  cursor->next = nullptr;
}

// Empties the word at `best_position` and marks its node as taken.
void take_word(std::int16_t best_position) {
  cursor = input_list;
  for (position = 1; position <= best_position - 1; ++position) cursor = cursor->next;
  cursor->word.set_length(0);
  used[best_position] = true;
}

void build_new_list() {
  BoundedString<30> best;
  std::int16_t best_position = 0;
  BoundedString<1> letter;
  bool found = false;
  used.reset();

  best = input_list->word;
  best_position = 1;
  cursor = input_list->next;
  for (position = 2; cursor != nullptr; ++position) {
    if (best > cursor->word) {
      best = cursor->word;
      best_position = position;
    }
    cursor = cursor->next;
  }
  new_list = new_record<WordNode>();
  new_list->word = best;
  new_tail = new_list;
  take_word(best_position);

  index = 1;
  while (index < word_count) {
    ++index;
    found = false;
    // The last letter; an empty word has none, and only another empty word follows it directly.
    letter = new_tail->word.view().substr(new_tail->word.empty() ? 0 : new_tail->word.length() - 1);
    // Passing "z" twice means no remaining word begins with any letter the advance can reach.
    std::int16_t passes_beyond_z = 0;
    for (;;) {
      best.set_length(0);
      cursor = input_list;
      for (position = 1; cursor != nullptr; ++position) {
        if (!used[position] && cursor->word.view().substr(0, 1) == letter.view() &&
            (!found || cursor->word < best)) {
          found = true;
          best = cursor->word;
          best_position = position;
        }
        cursor = cursor->next;
      }
      if (found) break;
      const auto code = static_cast<unsigned char>(letter.empty() ? 0 : letter.character(1));
      const char following = static_cast<char>(code + 1);
      letter = std::string_view(&following, 1);
      if (static_cast<unsigned char>(letter.character(1)) > 'z') {
        letter = "a";
        if (++passes_beyond_z == 2) break;
      }
    }
    if (!found) {
      // The smallest remaining word, the earliest among equal ones.
      cursor = input_list;
      for (position = 1; cursor != nullptr; ++position) {
        if (!used[position] && (!found || cursor->word < best)) {
          found = true;
          best = cursor->word;
          best_position = position;
        }
        cursor = cursor->next;
      }
    }
    new_tail->next = new_record<WordNode>();
    new_tail = new_tail->next;
    new_tail->word = best;
    take_word(best_position);
  }
  new_tail->next = nullptr;
}

void free_lists() {
  WordNode* following = nullptr;
  cursor = input_list;
  while (cursor != nullptr) {
    following = cursor->next;
    dispose_record(cursor);
    cursor = following;
  }
  cursor = new_list;
  while (cursor != nullptr) {
    following = cursor->next;
    dispose_record(cursor);
    cursor = following;
  }
}

}  // namespace

void main_program() {
  write_line(standard_output);
  read_words();
  build_new_list();
  write_line(standard_output);
  write_line(standard_output, "New List:");
  write_line(standard_output);
  cursor = new_list;
  index = 1;
  while (cursor != nullptr) {
    write_line(standard_output, "Word N", index, ": ", cursor->word);
    cursor = cursor->next;
    ++index;
  }
  free_lists();
  read_line(standard_input);
}
