/*
 * Tests a program that prints two arrays of ten numbers and the first position of the largest in
 * each. Runs with dealt numbers are compared with a text that `expected` builds, over transcripts
 * and dialogues. Runs with random numbers have no fixed text, so `parse` reads the arrays out of
 * the output and works out from them what the closing lines must say. Both ways share
 * `largest_line`, so a change of wording there reaches them together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>

#include "dialogue.hpp"
#include "transcript.hpp"

namespace {

using transcript::Case;
using Numbers = std::array<int, 10>;

std::string elements(char axis, const Numbers& numbers) {
  std::string lines;
  for (int i = 1; i <= 10; ++i) {
    // The program counts elements from 1 and the array from 0, hence `i - 1`.
    lines += std::string(1, axis) + "[" + std::to_string(i) +
             "] = " + std::to_string(numbers[i - 1]) + "\r\n";
  }
  return lines;
}

std::string largest_line(const std::string& which, char axis, int position, int value) {
  return "\r\nLargest number in " + which + " array has element " + std::string(1, axis) + "[" +
         std::to_string(position) + "] = " + std::to_string(value) + ".\r\n";
}

// The positions come from the caller instead of being searched for, so each case states its own
// answer to a tie. Only the value is looked up: position 3 of `first` gives `x[2]`, which is 95. A
// position must lie between 1 and 10.
std::string expected(const Numbers& x, int position_x, const Numbers& y, int position_y) {
  return "\r\nOur arrays has such data:\r\n\r\n1st array:\r\n\r\n" + elements('X', x) +
         "\r\n2nd array:\r\n\r\n" + elements('Y', y) +
         largest_line("1st", 'X', position_x, x[position_x - 1]) +
         largest_line("2nd", 'Y', position_y, y[position_y - 1]);
}

// A run of the program whose generator deals the ten numbers of X, then the ten of Y.
Case dealt(const std::string& name, const Numbers& x, int position_x, const Numbers& y,
           int position_y, const std::string& input = "\n") {
  std::string numbers;
  for (const int number : x) numbers += std::to_string(number) + " ";
  for (const int number : y) numbers += std::to_string(number) + " ";
  // The 0 is the expected exit code. The numbers reach the program through the file
  // `random_numbers`, in the order in which it deals them.
  return Case{name, input, expected(x, position_x, y, position_y), 0,
              transcript::Files{{"random_numbers", numbers}}};
}

const Numbers zeros{};

class ArrayMaximaDealt : public ::testing::TestWithParam<Case> {};

TEST_P(ArrayMaximaDealt, MatchesByteForByte) {
  transcript::expect_transcript(ARRAY_MAXIMA_SCRIPTED, GetParam());
}

// The cases cover ties, the largest number in the last place, and arrays of zeros, where a search
// that starts from 0 finds nothing greater. In the third, the first array's 99 exceeds all of the
// second, so a maximum carried over would show.
INSTANTIATE_TEST_SUITE_P(
    ArrayMaxima, ArrayMaximaDealt,
    ::testing::Values(dealt("equal_largest_values_report_the_first",
                            {57, 3, 95, 12, 95, 0, 41, 88, 7, 60}, 3,
                            {14, 99, 23, 61, 99, 8, 0, 42, 77, 5}, 2),
                      dealt("largest_at_position_10_and_all_equal", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
                            10, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 1),
                      dealt("second_search_starts_again_from_0", {3, 99, 3, 3, 3, 3, 3, 3, 3, 3}, 2,
                            {1, 2, 3, 50, 3, 2, 1, 0, 0, 0}, 4),
                      dealt("first_array_all_zeros_reports_its_first_element", zeros, 1,
                            {0, 0, 0, 0, 0, 0, 0, 0, 0, 7}, 10),
                      dealt("second_array_all_zeros_reports_its_first_element",
                            {0, 0, 0, 0, 0, 0, 0, 0, 5, 0}, 9, zeros, 1),
                      dealt("input_ends_at_the_final_wait", zeros, 1, zeros, 1, "")),
    transcript::case_name);

// Each array holds its largest number twice: 95 at positions 3 and 5, 99 at positions 2 and 5. The
// dialogue below expects 3 and 2.
const Numbers first{57, 3, 95, 12, 95, 0, 41, 88, 7, 60};
const Numbers second{14, 99, 23, 61, 99, 8, 0, 42, 77, 5};

std::string dealt_numbers() {
  std::string numbers;
  for (const int number : first) numbers += std::to_string(number) + " ";
  for (const int number : second) numbers += std::to_string(number) + " ";
  return numbers;
}

const std::vector<dialogue::Case> dialogues = {
    {"two_arrays",
     dialogue::Script().writes(expected(first, 3, second, 2)).answers(""),
     0,
     {{"random_numbers", dealt_numbers()}}},
};

class ArrayMaximaDialogue : public ::testing::TestWithParam<dialogue::Variant> {};

TEST_P(ArrayMaximaDialogue, FinalEnterOverAnOpenPipe) {
  dialogue::expect_dialogue(ARRAY_MAXIMA_SCRIPTED, GetParam().test_case,
                            {.line_ends = GetParam().line_ends});
}

INSTANTIATE_TEST_SUITE_P(ArrayMaxima, ArrayMaximaDialogue,
                         ::testing::ValuesIn(dialogue::with_every_line_end(dialogues)),
                         dialogue::variant_name);

TEST(ArrayMaximaDialogue, OnNonBlockingStreamsAnsweredLateAndReadLate) {
  dialogue::expect_dialogue(ARRAY_MAXIMA_SCRIPTED, dialogues[0],
                            {.line_ends = dialogue::LineEnds::cr_lf, .nonblocking = true});
}

// What one run of the real program printed, or why it is not what the program prints.
struct Arrays {
  Numbers x{}, y{};
  // Empty while the output fits; afterwards it keeps the first mismatch, since later ones mostly
  // follow from it.
  std::string fault;
};

// Walks through the output once, with `at` as the position shared by the lambdas. After a mismatch
// the walk goes on to its end, but the fault stays as first recorded and the numbers read no
// longer count.
Arrays parse(const std::string& output) {
  Arrays arrays;
  std::size_t at = 0;
  auto expect_text = [&](const std::string& text) {
    // The fault is tested first for a reason: after a mismatch `at` can lie past the end, where
    // `compare` would throw. Without one, `at` never exceeds the output's size.
    if (arrays.fault.empty() && output.compare(at, text.size(), text) != 0) {
      arrays.fault = "expected \"" + text + "\" at byte " + std::to_string(at);
    }
    at += text.size();
  };
  // A number from 0 to 99 written without blanks or leading zeros, then `after`.
  auto number = [&](const std::string& after) {
    const std::size_t end = output.find(after, at);
    const std::string digits = end == std::string::npos ? "" : output.substr(at, end - at);
    int value = -1;
    // Two digits at most keep `stoi` within range, and the digit test keeps it from throwing or
    // accepting a sign.
    if (!digits.empty() && digits.size() <= 2 &&
        std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      value = std::stoi(digits);
    }
    // Writing the value out again exposes leading zeros: `07` gives 7, and `7` differs from `07`.
    // A value of -1 means that no digits were accepted.
    if (arrays.fault.empty() && (value < 0 || std::to_string(value) != digits)) {
      arrays.fault = "no number from 0 to 99 at byte " + std::to_string(at);
    }
    at = end == std::string::npos ? output.size() : end + after.size();
    return value;
  };
  auto array = [&](char axis, Numbers& numbers) {
    for (int i = 1; i <= 10; ++i) {
      expect_text(std::string(1, axis) + "[" + std::to_string(i) + "] = ");
      numbers[i - 1] = number("\r\n");
    }
  };
  auto largest = [&](const std::string& which, char axis, const Numbers& numbers) {
    // `max_element` returns the first of equal largest elements, which is the rule under test: for
    // 3, 99, 99 it gives index 1, so position 2.
    const int first =
        static_cast<int>(std::max_element(numbers.begin(), numbers.end()) - numbers.begin()) + 1;
    expect_text(largest_line(which, axis, first, numbers[first - 1]));
  };
  expect_text("\r\nOur arrays has such data:\r\n\r\n1st array:\r\n\r\n");
  array('X', arrays.x);
  expect_text("\r\n2nd array:\r\n\r\n");
  array('Y', arrays.y);
  largest("1st", 'X', arrays.x);
  largest("2nd", 'Y', arrays.y);
  // Without this check, text after the last expected line would go unnoticed.
  if (arrays.fault.empty() && at != output.size()) arrays.fault = "more output than expected";
  return arrays;
}

TEST(ArrayMaximaRandom, EveryRunReportsTheFirstPositionOfEachLargestNumber) {
  std::set<Numbers> distinct;
  for (int run_no = 1; run_no <= 25; ++run_no) {
    // Even runs send the final Enter and odd runs end the input at once; both must exit with 0.
    const auto run = transcript::run(ARRAY_MAXIMA, Case{"", run_no % 2 == 0 ? "\n" : ""});
    EXPECT_EQ(run.exit_code, 0);
    const Arrays arrays = parse(run.output);
    // ASSERT stops the test here, so numbers from an output that didn't parse never reach
    // `distinct`.
    ASSERT_EQ(arrays.fault, "") << run.output;
    distinct.insert(arrays.x);
  }
  // Seeded from the clock: runs a few milliseconds apart do not all draw the same numbers.
  EXPECT_GT(distinct.size(), 1u);
}

}  // namespace
