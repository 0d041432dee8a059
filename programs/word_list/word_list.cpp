// Words read into a linked list, printed again as a word chain: each word begins with the last
// letter of the one before it, as far as the remaining words allow.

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

// The index of the input list: its nodes sorted by word, the earliest typed first among equal
// words, so that the words of one first character stand together as a group. Group 0 holds the
// empty words, group 1 + c those that begin with character c. A group's remaining words are
// those from group_next to before group_end, its smallest remaining word the one at group_next,
// so a scan for a letter is one look at its group instead of a walk of the whole input list.
// Plain arrays and loops: programs are built without inlining, where a library helper per
// element would cost more than the element.
constexpr std::int32_t most_words = 32767;
constexpr std::int32_t group_count = 257;
WordNode* by_word[most_words + 1];
WordNode* merged[most_words + 1];
std::int32_t group_next[group_count];
std::int32_t group_end[group_count];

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

void build_new_list() {
  BoundedString<30> best;
  WordNode* best_node = nullptr;
  BoundedString<1> letter;
  bool found = false;
  std::int32_t group = 0;

  // The index. The nodes in input order first, then runs of doubling length merged; on equal
  // words a merge takes from the earlier run, which keeps equal words in input order.
  cursor = input_list;
  position = 0;
  while (cursor != nullptr) {
    ++position;
    by_word[position] = cursor;
    cursor = cursor->next;
  }
  const std::int32_t total = word_count;
  WordNode** from = by_word;
  WordNode** to = merged;
  for (std::int32_t run = 1; run < total; run *= 2) {
    for (std::int32_t low = 1; low <= total; low += 2 * run) {
      const std::int32_t middle = low + run > total + 1 ? total + 1 : low + run;
      const std::int32_t high = middle + run > total + 1 ? total + 1 : middle + run;
      std::int32_t left = low, right = middle, next = low;
      while (left < middle && right < high) {
        if (from[right]->word < from[left]->word) {
          to[next++] = from[right++];
        } else {
          to[next++] = from[left++];
        }
      }
      while (left < middle) to[next++] = from[left++];
      while (right < high) to[next++] = from[right++];
    }
    WordNode** const sorted = to;
    to = from;
    from = sorted;
  }
  if (from != by_word) {
    for (std::int32_t k = 1; k <= total; ++k) by_word[k] = from[k];
  }
  for (group = 0; group < group_count; ++group) group_end[group] = 0;
  for (std::int32_t k = 1; k <= total; ++k) {
    const BoundedString<30>& word = by_word[k]->word;
    ++group_end[word.empty() ? 0 : 1 + static_cast<unsigned char>(word.character(1))];
  }
  std::int32_t start = 1;
  for (group = 0; group < group_count; ++group) {
    group_next[group] = start;
    start += group_end[group];
    group_end[group] = start;
  }

  // The smallest word, the earliest typed among equal ones: the first of the first group.
  group = 0;
  while (group_next[group] == group_end[group]) ++group;
  best_node = by_word[group_next[group]];
  ++group_next[group];
  best = best_node->word;
  new_list = new_record<WordNode>();
  new_list->word = best;
  new_tail = new_list;
  best_node->word.set_length(0);

  index = 1;
  while (index < word_count) {
    ++index;
    found = false;
    // The last letter; an empty word has none, and only another empty word follows it directly.
    letter.set_length(0);
    if (!new_tail->word.empty()) letter.append(new_tail->word.character(new_tail->word.length()));
    std::int32_t code = letter.empty() ? 0 : static_cast<unsigned char>(letter.character(1));
    group = letter.empty() ? 0 : 1 + code;
    // Passing "z" twice means no remaining word begins with any letter the advance can reach.
    std::int32_t passes_beyond_z = 0;
    for (;;) {
      if (group_next[group] < group_end[group]) {
        found = true;
        break;
      }
      code = (code + 1) % 256;
      if (code > 'z') {
        code = 'a';
        if (++passes_beyond_z == 2) break;
      }
      group = 1 + code;
    }
    if (!found) {
      // The smallest remaining word, the earliest among equal ones.
      group = 0;
      while (group_next[group] == group_end[group]) ++group;
    }
    best_node = by_word[group_next[group]];
    ++group_next[group];
    best = best_node->word;
    new_tail->next = new_record<WordNode>();
    new_tail = new_tail->next;
    new_tail->word = best;
    best_node->word.set_length(0);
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
