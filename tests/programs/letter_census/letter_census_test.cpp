/*
 * Checks the letter census program's output against text built by the helpers here. Transcript
 * cases pair a complete input with the complete expected output; dialogue cases split the same
 * exchange into turns, so they also pin down what is written before each answer. Both expect a
 * distinct letter once, in alphabetical order with upper case before lower, and only from the
 * first 50 characters.
 */
#include <gtest/gtest.h>

#include <string>

#include "dialogue.hpp"
#include "transcript.hpp"

namespace {

using transcript::Case;

// The last line end is written after the sentence is answered, as the dialogue scripts show; a
// transcript holds output alone, so there it directly follows the prompt.
const std::string prompt = "\r\nInput your sentence: \r\n";

// The lines for `letters`, given in the order the program reports them.
std::string reported(const std::string& letters) {
  std::string lines;
  for (const char letter : letters) {
    lines += "There is a letter " + std::string(1, letter) + " in an input sentence.\r\n";
  }
  return lines;
}

// Gives AaBb up to Zz, 52 letters already in the reported order, so one string serves as both
// input and expected output.
std::string every_letter_in_order() {
  std::string letters;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    letters += letter;
    letters += static_cast<char>(letter - 'A' + 'a');
  }
  return letters;
}

class LetterCensusTranscript : public ::testing::TestWithParam<Case> {};

TEST_P(LetterCensusTranscript, MatchesByteForByte) {
  transcript::expect_transcript(LETTER_CENSUS, GetParam());
}

// Most inputs carry two line ends, one for the sentence and one for the final wait. With all 52
// letters typed, Z and z stand at 51 and 52 and drop out. After 48 spaces q is character 49, z is
// 50 and x is 51, so only q and z are reported.
INSTANTIATE_TEST_SUITE_P(
    LetterCensus, LetterCensusTranscript,
    ::testing::Values(
        Case{"hello_world", "Hello, World\n\n", prompt + reported("deHlorW")},
        Case{"input_ends_at_the_final_wait", "Hello, World\n", prompt + reported("deHlorW")},
        Case{"empty_sentence", "\n\n", prompt}, Case{"no_input_at_all", "", prompt},
        Case{"a_repeated_letter_is_reported_once", "mmm mmmm mm\n\n", prompt + reported("m")},
        Case{"upper_case_before_lower_case", "a A\n\n", prompt + reported("Aa")},
        Case{"alphabetical_order_whatever_the_order_typed", "zZ yY mM Bb aA\n\n",
             prompt + reported("AaBbMmYyZz")},
        Case{"all_52_letters_cut_at_50", every_letter_in_order() + "\n\n",
             prompt + reported(every_letter_in_order().substr(0, 50))},
        Case{"letters_after_the_50th_character_are_not_examined", std::string(50, ' ') + "xyz\n\n",
             prompt},
        Case{"the_50th_character_is_examined", std::string(48, ' ') + "qzx\n\n",
             prompt + reported("qz")},
        Case{"digits_and_punctuation_only", "0123456789 ,.;:!?-+*/()[]{}\"'\t\n\n", prompt},
        Case{"codes_above_127_are_not_letters", "\xC1\xE1\xC2 \xFF b\n\n", prompt + reported("b")}),
    transcript::case_name);

using dialogue::Script;

// The empty answer closing each script is for the wait after the report.
const std::vector<dialogue::Case> dialogues = {
    {"hello_world", Script()
                        .writes("\r\nInput your sentence: ")
                        .answers("Hello, World")
                        .writes("\r\n" + reported("deHlorW"))
                        .answers("")},
    {"empty_sentence",
     Script().writes("\r\nInput your sentence: ").answers("").writes("\r\n").answers("")},
    // A sentence of exactly 50 characters: its line end is read by the next operation.
    {"sentence_of_50", Script()
                           .writes("\r\nInput your sentence: ")
                           .answers(every_letter_in_order().substr(0, 50))
                           .writes("\r\n" + reported(every_letter_in_order().substr(0, 50)))
                           .answers("")},
};

class LetterCensusDialogue : public ::testing::TestWithParam<dialogue::Variant> {};

TEST_P(LetterCensusDialogue, AnswersOneByOneOverAnOpenPipe) {
  dialogue::expect_dialogue(LETTER_CENSUS, GetParam().test_case,
                            {.line_ends = GetParam().line_ends});
}

INSTANTIATE_TEST_SUITE_P(LetterCensus, LetterCensusDialogue,
                         ::testing::ValuesIn(dialogue::with_every_line_end(dialogues)),
                         dialogue::variant_name);

// Picks its script by position: reordering `dialogues` changes which one runs here.
TEST(LetterCensusDialogue, OnNonBlockingStreamsAnsweredLateAndReadLate) {
  dialogue::expect_dialogue(LETTER_CENSUS, dialogues[0],
                            {.line_ends = dialogue::LineEnds::cr_lf, .nonblocking = true});
}

}  // namespace
