/*
 * Tests a console program that reads twenty entries, one to a line, and counts the places where
 * "v", "o", "n" and "d" stand in four consecutive entries. The helpers build lists of twenty
 * entries, and counted() turns such a list and its expected count into a table case. answered()
 * makes a Script from the same data for the runs over an open pipe. Nothing is prompted between
 * entries, so the expected output is one heading and one result line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogue.hpp"
#include "transcript.hpp"

namespace {

using transcript::Case;
using Entries = std::vector<std::string>;

// Adds no Enter for the final wait; counted() appends it, and the cases where input ends early do
// without.
std::string lines(const Entries& entries) {
  std::string input;
  for (const auto& entry : entries) input += entry + "\n";
  return input;
}

std::string result(int count) {
  return "\r\nInput 20 symbols:\r\n\r\nString \"vond\" has " + std::to_string(count) +
         " entances in entered array of symbols\r\n";
}

// Twenty entries: `entries` from the first on, the rest "x".
Entries padded(Entries entries) {
  // resize() would also cut a longer list down to 20. The filler "x" is no letter of the run, so
  // padding cannot create a match.
  entries.resize(20, "x");
  return entries;
}

// Twenty entries: "x" up to the first of `entries`, which end at entry 20.
Entries at_the_end(const Entries& entries) {
  // Needs at most 20 entries: the subtraction is unsigned and would wrap to a huge size beyond
  // that.
  Entries all(20 - entries.size(), "x");
  all.insert(all.end(), entries.begin(), entries.end());
  return all;
}

Case counted(const std::string& name, const Entries& entries, int count) {
  return Case{name, lines(entries) + "\n", result(count)};
}

const Entries vond{"v", "o", "n", "d"};

Entries five_runs() {
  Entries entries;
  // Five runs of four fill the twenty entries exactly.
  for (int run = 0; run < 5; ++run) entries.insert(entries.end(), vond.begin(), vond.end());
  return entries;
}

class SubstringCountTranscript : public ::testing::TestWithParam<Case> {};

TEST_P(SubstringCountTranscript, MatchesByteForByte) {
  transcript::expect_transcript(SUBSTRING_COUNT, GetParam());
}

// In "dialogue" the runs start at entries 1, 5 and 17; the entry "vond" is a single entry and does
// not count, nor does the run starting with "V". In the case for start positions, the run begins
// at the second "v", so a search that gave up after the failed start at the first would miss it.
// The long line is followed by 15 fillers and the run, which then occupies entries 17 to 20.
INSTANTIATE_TEST_SUITE_P(
    SubstringCount, SubstringCountTranscript,
    ::testing::Values(counted("dialogue", {"v", "o", "n", "d", "v", "o", "n", "d", "vond", "V",
                                           "o", "n", "d", "v", "o", "n", "v", "o", "n",    "d"},
                              3),
                      counted("twenty_empty_lines", Entries(20, ""), 0),
                      counted("five_runs_back_to_back", five_runs(), 5),
                      counted("run_in_the_last_four_entries", at_the_end(vond), 1),
                      counted("no_run_past_the_20th_entry", at_the_end({"v", "o", "n"}), 0),
                      counted("blanks_case_and_longer_entries_never_match",
                              padded({" v", "o", "n", "d", "v ", "o", "n", "d", "vo", "n",
                                      "d",  "x", "V", "o", "n",  "d", "v", "O", "n",  "d"}),
                              0),
                      counted("each_start_position_tested_on_its_own",
                              padded({"v", "v", "o", "n", "d", "d", "v", "o", "n", "n", "d"}), 1),
                      Case{"input_ends_at_the_final_wait", lines(five_runs()), result(5)},
                      Case{"input_ends_before_the_twentieth_entry", "x\nv\no\nn\nd\n", result(1)},
                      Case{"line_ends_typed_as_cr_lf",
                           "v\r\no\r\nn\r\nd\r\n" + lines(Entries(16, "")), result(1)},
                      // Were the rest of the long first line kept, it would be the second entry and
                      // push the run beyond the twentieth.
                      Case{"rest_of_a_line_beyond_255_characters_is_discarded",
                           std::string(300, 'v') + "\n" + lines(Entries(15, "x")) + lines(vond) +
                               "\n",
                           result(1)}),
    transcript::case_name);

// The twenty entries answered one by one (no prompt between them), then the count.
dialogue::Script answered(const Entries& entries, int count) {
  dialogue::Script script;
  script.writes("\r\nInput 20 symbols:\r\n");
  for (const auto& entry : entries) script.answers(entry);
  const std::string all = result(count);
  // script.output already holds the heading, which is also how result() begins. Cutting off that
  // length leaves the part written after the last entry, so the two headings must stay identical.
  return script.writes(all.substr(script.output.size())).answers("");
}

// The second dialogue has runs at entries 1 to 4 and 7 to 10, with empty entries between them.
const std::vector<dialogue::Case> dialogues = {
    {"five_runs", answered(five_runs(), 5)},
    // Empty entries show a line end left over from the entry before.
    {"empty_entries_between_runs",
     answered(padded({"v", "o", "n", "d", "", "", "v", "o", "n", "d"}), 2)},
};

class SubstringCountDialogue : public ::testing::TestWithParam<dialogue::Variant> {};

TEST_P(SubstringCountDialogue, AnswersOneByOneOverAnOpenPipe) {
  dialogue::expect_dialogue(SUBSTRING_COUNT, GetParam().test_case,
                            {.line_ends = GetParam().line_ends});
}

INSTANTIATE_TEST_SUITE_P(SubstringCount, SubstringCountDialogue,
                         ::testing::ValuesIn(dialogue::with_every_line_end(dialogues)),
                         dialogue::variant_name);

// Takes the first table entry by position, here the five runs.
TEST(SubstringCountDialogue, OnNonBlockingStreamsAnsweredLateAndReadLate) {
  dialogue::expect_dialogue(SUBSTRING_COUNT, dialogues[0],
                            {.line_ends = dialogue::LineEnds::cr_lf, .nonblocking = true});
}

}  // namespace
