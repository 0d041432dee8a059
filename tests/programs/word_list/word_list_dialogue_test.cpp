// word_list driven one answer at a time over a pipe that stays open, with every kind of line end.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogue.hpp"

namespace {

using dialogue::Script;
using Words = std::vector<std::string>;

// The dialogue for `words`, then the new list and the final wait.
Script answered(const Words& words, const Words& new_list) {
  // The expected list is supplied by the caller and not computed, so a dialogue states its own
  // result.
  Script script;
  script.writes("\r\nInput number of words to input: ").answers(std::to_string(words.size()));
  // The line end after the count is the program's own output, not an echo of the answer.
  script.writes("\r\n");
  for (std::size_t n = 1; n <= words.size(); ++n) {
    // The prompt ends without a line end, so the next prompt continues on the same output line.
    script.writes("Input word N" + std::to_string(n) + ": ").answers(words[n - 1]);
  }
  script.writes("\r\nNew List:\r\n\r\n");
  for (std::size_t n = 1; n <= new_list.size(); ++n) {
    script.writes("Word N" + std::to_string(n) + ": " + new_list[n - 1] + "\r\n");
  }
  return script.answers("");
}

// "apple" is the smallest word and its "e" leads to "egg". No word starts with "g", so the letter
// advances to "r" for "rat", whose "t" gives "tree". From "e" the advance passes "z" and wraps
// round to "b" for "bear". A refused count still waits for Enter, then exits with 1.
const std::vector<dialogue::Case> dialogues = {
    {"word_chain",
     answered({"tree", "apple", "egg", "bear", "rat"}, {"apple", "egg", "rat", "tree", "bear"})},
    {"count_refused",
     Script()
         .writes("\r\nInput number of words to input: ")
         .answers("0")
         .writes("\r\n\r\nIncorrect word number entered.\r\n")
         .answers(""),
     1},
};

class WordListDialogue : public ::testing::TestWithParam<dialogue::Variant> {};

TEST_P(WordListDialogue, AnswersOneByOneOverAnOpenPipe) {
  dialogue::expect_dialogue(WORD_LIST, GetParam().test_case, {.line_ends = GetParam().line_ends});
}

INSTANTIATE_TEST_SUITE_P(WordList, WordListDialogue,
                         ::testing::ValuesIn(dialogue::with_every_line_end(dialogues)),
                         dialogue::variant_name);

TEST(WordListDialogue, OnNonBlockingStreamsAnsweredLateAndReadLate) {
  dialogue::expect_dialogue(WORD_LIST, dialogues[0],
                            {.line_ends = dialogue::LineEnds::cr_lf, .nonblocking = true});
}

}  // namespace
