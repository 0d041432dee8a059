/*
 * Tests a console program that reads three students, with a name, a group and five marks apiece,
 * and lists those whose average is above 4.0 in order of group. A table case gives its records to
 * typed() for the input and builds the expected text from listed() lines wrapped by report().
 * answered() describes the same exchange as a Script, where prompts and answers alternate over an
 * open pipe. Inputs that fail are expected to show the prompts of the students begun so far, then
 * a transcript::report with exit code 106 or 205.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "dialogue.hpp"
#include "transcript.hpp"

namespace {

using transcript::Case;

// One student as typed: the answers to the two prompts and the five mark lines.
struct Typed {
  std::string name;
  std::string group;
  // Marks are kept as text so that a case can type forms such as "5e0", "  5" or "4 9" exactly.
  std::array<std::string, 5> marks;
};

using Three = std::array<Typed, 3>;

// Leaves out the Enter for the final wait; a case adds "\n" itself, or omits it to test input that
// ends there.
std::string typed(const Three& students) {
  std::string input;
  for (const auto& student : students) {
    input += student.name + "\n" + student.group + "\n";
    for (const auto& mark : student.marks) input += mark + "\n";
  }
  return input;
}

// What the program writes while the three records are read.
std::string prompts(int blocks = 3) {
  // `blocks` is the number of students begun. A bad mark for the second student needs prompts(2),
  // since the third block is never reached. The three prompts of a block share one line here
  // because the Enter typed after an answer is not part of the output.
  std::string output = "\r\nInput info about students:\r\n";
  for (int n = 1; n <= blocks; ++n) {
    output += "\r\nInput info about student N" + std::to_string(n) +
              "\r\nSurname and Name: N of group: Marks for the session:\r\n";
  }
  return output;
}

// `mark` is the average as printed, rounded to one decimal: 4.25 is expected as "4.3".
std::string listed(const std::string& name, const std::string& group, const std::string& mark) {
  return "Student " + name + " of group " + group + " have ser.bal.ses. " + mark + "\r\n";
}

// Takes the place of the list when no average is above 4.0.
const std::string nobody = "There are no student with ser.bal.ses. > 4.0\r\n";

// The complete output of a run that succeeds; the error text comes from transcript::report, which
// is therefore always written with its namespace.
std::string report(const std::string& lines) {
  return prompts() + "\r\n" + lines + "\r\n";
}

// Averages exactly 4, the limit that is not listed, so this set serves for students who must be
// absent.
const std::array<std::string, 5> fours{"4", "4", "4", "4", "4"};
const std::array<std::string, 5> fives{"5", "5", "5", "5", "5"};

// Gamma averages 23 / 5 = 4.6, Alpha exactly 4 and Beta 21 / 5 = 4.2. Alpha drops out, and group
// 21 puts Beta ahead of Gamma although Gamma was typed first.
const Three worked_example{{{"Gamma Gil", "22", {"5", "5", "4", "4", "5"}},
                            {"Alpha Ann", "21", fours},
                            {"Beta Bob", "21", {"5", "4", "4", "4", "4"}}}};

// 26 letters and 5 digits, one character more than the program keeps, so the cut drops just the
// final "4".
const std::string thirty_one = "Abcdefghijklmnopqrstuvwxyz01234";

class StudentsTranscript : public ::testing::TestWithParam<Case> {};

TEST_P(StudentsTranscript, MatchesByteForByte) {
  transcript::expect_transcript(STUDENTS, GetParam());
}

// Students with equal groups need not keep their typed order. For groups B, B, A the second B
// comes out ahead of the first, as when the smallest record is swapped into first place; a stable
// sort would fail that case. Groups are compared as text, so "12" precedes "9". In the marks case
// "4 9" counts as 4, and Wide gets (10 - 2 + 4 + 4 + 5) / 5 = 4.2, while Low gets 15 / 5 = 3 and
// is left out.
INSTANTIATE_TEST_SUITE_P(
    Students, StudentsTranscript,
    ::testing::Values(
        Case{"worked_example", typed(worked_example) + "\n",
             report(listed("Beta Bob", "21", "4.2") + listed("Gamma Gil", "22", "4.6"))},
        Case{"input_ends_at_the_final_wait", typed(worked_example),
             report(listed("Beta Bob", "21", "4.2") + listed("Gamma Gil", "22", "4.6"))},
        Case{
            "an_average_of_exactly_4_is_not_listed",
            typed({{{"A", "1", fours}, {"B", "2", {"3", "5", "4", "4", "4"}}, {"C", "3", fours}}}) +
                "\n",
            report(nobody)},
        Case{"all_listed_in_group_order_none_line_absent",
             typed({{{"Thirty", "30", fives},
                     {"Ten", "10", {"4.25", "4.25", "4.25", "4.25", "4.25"}},
                     {"Twenty", "20", {"4.5", "4.5", "4.75", "4.75", "4.5"}}}}) +
                 "\n",
             report(listed("Ten", "10", "4.3") + listed("Twenty", "20", "4.6") +
                    listed("Thirty", "30", "5.0"))},
        Case{"groups_compare_as_text_by_character_code",
             typed({{{"Nine", "9", fives}, {"Twelve", "12", fives}, {"One", "1", fives}}}) + "\n",
             report(listed("One", "1", "5.0") + listed("Twelve", "12", "5.0") +
                    listed("Nine", "9", "5.0"))},
        Case{"upper_case_before_lower_case",
             typed({{{"Lower", "a", fives}, {"Upper B", "B", fives}, {"Upper A", "A", fives}}}) +
                 "\n",
             report(listed("Upper A", "A", "5.0") + listed("Upper B", "B", "5.0") +
                    listed("Lower", "a", "5.0"))},
        Case{"equal_groups_B_B_A",
             typed({{{"First B", "B", fives}, {"Second B", "B", fives}, {"Only A", "A", fives}}}) +
                 "\n",
             report(listed("Only A", "A", "5.0") + listed("Second B", "B", "5.0") +
                    listed("First B", "B", "5.0"))},
        Case{"equal_groups_B_A_A",
             typed({{{"Only B", "B", fives}, {"First A", "A", fives}, {"Second A", "A", fives}}}) +
                 "\n",
             report(listed("First A", "A", "5.0") + listed("Second A", "A", "5.0") +
                    listed("Only B", "B", "5.0"))},
        Case{"long_name_and_group_cut_at_30_empty_answers_kept",
             typed({{{thirty_one + " and more", thirty_one, fives},
                     {"", "", fives},
                     {"  Padded  ", "Z ", fives}}}) +
                 "\n",
             report(listed("", "", "5.0") +
                    listed(thirty_one.substr(0, 30), thirty_one.substr(0, 30), "5.0") +
                    listed("  Padded  ", "Z ", "5.0"))},
        Case{"marks_out_of_range_count_and_a_second_number_on_a_line_is_lost",
             typed({{{"Wide", "1", {"10", "-2", "4", "4 9", "5"}},
                     {"Low", "2", {"-1", "4", "4", "4", "4"}},
                     {"Spaced", "3", {"  5", "+5", "5.", "5e0", "50e-1"}}}}) +
                 "\n",
             report(listed("Wide", "1", "4.2") + listed("Spaced", "3", "5.0"))},
        Case{"a_mark_that_is_not_a_real",
             "Gamma Gil\n22\n5\n5\n4\n4\n5\nAlpha Ann\n21\n4\nfour\n4\n4\n4\n",
             prompts(2) + transcript::report(106, 1), 106},
        Case{"input_ends_before_the_marks", "Gamma Gil\n22\n5\n5\n",
             prompts(1) + transcript::report(106, 1), 106},
        // The mark's store into its double overflows, at the reading statement.
        Case{"a_mark_beyond_the_double_range", "Gamma Gil\n22\n5\n1e400\n",
             prompts(1) + transcript::report(205, 1), 205},
        Case{"a_mark_with_a_power_beyond_the_extended_range", "Gamma Gil\n22\n-1e-5000\n",
             prompts(1) + transcript::report(205, 1), 205}),
    transcript::case_name);

using dialogue::Script;

// The dialogue of three students answered one prompt at a time, then the listed lines.
Script answered(const Three& students, const std::string& lines) {
  Script script;
  script.writes("\r\nInput info about students:\r\n");
  for (int n = 1; n <= 3; ++n) {
    // Students are numbered from 1 in the prompts but from 0 in the array.
    const Typed& student = students[n - 1];
    // The name and group prompts end without a line end, so the script must stop inside the line
    // to give the answer.
    script.writes("\r\nInput info about student N" + std::to_string(n) + "\r\nSurname and Name: ")
        .answers(student.name)
        .writes("N of group: ")
        .answers(student.group)
        .writes("Marks for the session:\r\n");
    // The five marks are answered in a row, as the program writes nothing between them.
    for (const auto& mark : student.marks) script.answers(mark);
  }
  return script.writes("\r\n" + lines + "\r\n").answers("");
}

// In the second dialogue the middle student averages exactly 4 and is not listed. The empty group
// sorts ahead of "9".
const std::vector<dialogue::Case> dialogues = {
    {"worked_example",
     answered(worked_example, listed("Beta Bob", "21", "4.2") + listed("Gamma Gil", "22", "4.6"))},
    // An empty answer is where a line end left over from the answer before would show.
    {"empty_name_and_group",
     answered({{{"", "", fives}, {"Only", "", fours}, {"Last", "9", fives}}},
              listed("", "", "5.0") + listed("Last", "9", "5.0"))},
};

class StudentsDialogue : public ::testing::TestWithParam<dialogue::Variant> {};

TEST_P(StudentsDialogue, AnswersOneByOneOverAnOpenPipe) {
  dialogue::expect_dialogue(STUDENTS, GetParam().test_case, {.line_ends = GetParam().line_ends});
}

// Turns the table into one test for each pairing of a dialogue with a kind of line end.
INSTANTIATE_TEST_SUITE_P(Students, StudentsDialogue,
                         ::testing::ValuesIn(dialogue::with_every_line_end(dialogues)),
                         dialogue::variant_name);

// Runs the first table entry, so "worked_example" has to stay in front for this test to keep its
// input.
TEST(StudentsDialogue, OnNonBlockingStreamsAnsweredLateAndReadLate) {
  dialogue::expect_dialogue(STUDENTS, dialogues[0],
                            {.line_ends = dialogue::LineEnds::cr_lf, .nonblocking = true});
}

}  // namespace
