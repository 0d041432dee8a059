/*
 * Runs the polygons console program on typed input and checks the bytes it writes and, where a run
 * is followed to its end, the exit code. Table cases pair a whole input text with the expected
 * transcript, put together from the prompt and verdict strings below. Dialogue cases describe such
 * an exchange as a Script, so that an answer follows the prompt it belongs to over an open pipe.
 * The remaining tests look at when prompts reach the pipe, at the locations in error reports and
 * at output sent to a file. A run expected to fail ends its text with transcript::report and names
 * its exit code, 106 or 205.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "dialogue.hpp"
#include "process.hpp"
#include "transcript.hpp"

namespace {

using transcript::Case;

// The typed answers are no part of the output, so in a transcript the four prompts follow each
// other directly.
const std::string prompts =
    "\r\nInput number of points of first polygon:\r\n"
    "\r\nInput position data of first polygon:\r\n"
    "\r\nInput number of points of second polygon:\r\n"
    "\r\nInput position data of second polygon:\r\n";

// The areas are passed as the program prints them, padded to at least five characters: 1 is "
// 1.00", 16 is "16.00", and 100 grows to "100.00".
std::string dialogue(const std::string& area1, const std::string& area2,
                     const std::string& verdict) {
  return prompts + "\r\nSquare of first polygon = " + area1 + "\r\n" +
         "\r\nSquare of second polygon = " + area2 + "\r\n\r\n" + verdict + "\r\n\r\n";
}

// The output of a run that stops while the first polygon's points are being read.
const std::string first_prompts =
    "\r\nInput number of points of first polygon:\r\n"
    "\r\nInput position data of first polygon:\r\n";

// The verdicts are compared byte for byte, so their grammar has to stay as the program writes it.
const std::string second_in_first = "Second polygon is laying completely in first polygon";
const std::string first_in_second = "First polygon is laying completely in second polygon";
const std::string none_inside = "none polygon is laying completely in other";

// The largest count: 32767 points, the last three making a 2 by 1 triangle.
std::string largest_count() {
  // The 32764 repeated origins add no area, which leaves the triangle: 2 * 1 / 2 = 1.00. Losing
  // the last point would turn that into 0.00.
  std::string points = "32767\n";
  for (int n = 1; n <= 32764; ++n) points += "0 0\n";
  return points + "0 0\n2 0\n0 1\n";
}

// A 147 by 1 rectangle given by 150 points, most of them along its lower edge.
std::string long_rectangle() {
  // x from 0 to 147 gives 148 points, and the two upper corners make 150. The first 100 alone
  // would lie on one line and have area 0 instead of 147.
  std::string points = "150\n";
  for (int x = 0; x <= 147; ++x) points += std::to_string(x) + " 0\n";
  return points + "147 1\n0 1\n";
}

class PolygonsTranscript : public ::testing::TestWithParam<Case> {};

TEST_P(PolygonsTranscript, MatchesByteForByte) {
  transcript::expect_transcript(POLYGONS, GetParam());
}

// Some expected values need working out. 65539 is 65536 + 3, so its low 16 bits ask for 3 points,
// while 40000 read as a signed 16-bit number is negative and gives no points. The clockwise square
// has a negative shoelace sum, yet its area is shown as 1.00. In the case with a split point, "3"
// and "0" on two lines form the corner (3, 0), and the area is 3 * 2.5 / 2 = 3.75. The small
// triangle in the long rectangle has area 0.125, shown as 0.12.
INSTANTIATE_TEST_SUITE_P(
    Polygons, PolygonsTranscript,
    ::testing::Values(
        Case{"unit_square_inside_square_of_side_4",
             "4\n0 0\n4 0\n4 4\n0 4\n4\n1 1\n2 1\n2 2\n1 2\n\n",
             dialogue("16.00", " 1.00", second_in_first)},
        Case{"input_ends_at_the_final_wait", "4\n0 0\n4 0\n4 4\n0 4\n4\n1 1\n2 1\n2 2\n1 2\n",
             dialogue("16.00", " 1.00", second_in_first)},
        Case{"clockwise_square_and_triangle", "4\n0 0\n0 1\n1 1\n1 0\n3\n0 0\n4 0\n0 3\n\n",
             dialogue(" 1.00", " 6.00", none_inside)},
        Case{"square_of_side_10_holds_a_smaller_one",
             "4\n0 0\n10 0\n10 10\n0 10\n4\n2 2\n5 2\n5 5\n2 5\n\n",
             dialogue("100.00", " 9.00", second_in_first)},
        Case{"roles_exchanged", "4\n2 2\n5 2\n5 5\n2 5\n4\n0 0\n10 0\n10 10\n0 10\n\n",
             dialogue(" 9.00", "100.00", first_in_second)},
        Case{"boxes_that_touch", "4\n0 0\n10 0\n10 10\n0 10\n4\n0 0\n5 0\n5 5\n0 5\n\n",
             dialogue("100.00", "25.00", none_inside)},
        Case{"equal_boxes", "3\n0 0\n1 0\n1 1\n3\n0 0\n1 0\n1 1\n\n",
             dialogue(" 0.50", " 0.50", none_inside)},
        Case{"no_points_is_the_origin", "0\n4\n-1 -1\n1 -1\n1 1\n-1 1\n\n",
             dialogue(" 0.00", " 4.00", first_in_second)},
        Case{"rest_of_a_count_line_is_discarded_and_a_point_may_take_two_lines",
             "3 4\n0 0\n1.5 2.5\n3\n0\n3\n0 0\n1 0\n1 1\n\n",
             dialogue(" 3.75", " 0.50", none_inside)},
        Case{"count_keeps_its_low_16_bits", "65539\n0 0\n2 0\n0 2\n40000\n\n",
             dialogue(" 2.00", " 0.00", none_inside)},
        Case{"more_than_100_points_are_all_read", long_rectangle() + "3\n1 0.25\n2 0.25\n2 0.5\n\n",
             dialogue("147.00", " 0.12", second_in_first)},
        Case{"largest_count_reads_every_point", largest_count() + "0\n\n",
             dialogue(" 1.00", " 0.00", none_inside)},
        Case{"word_for_the_first_count", "abc\n",
             "\r\nInput number of points of first polygon:\r\n" + transcript::report(106, 1), 106},
        Case{"input_ends_before_the_points", "2\n1 1\n",
             "\r\nInput number of points of first polygon:\r\n"
             "\r\nInput position data of first polygon:\r\n" +
                 transcript::report(106, 1),
             106},
        // The coordinate's store into its double overflows, at the reading statement.
        Case{"coordinate_beyond_the_double_range", "1\n1e400 0\n",
             first_prompts + transcript::report(205, 1), 205},
        Case{"coordinate_with_a_power_beyond_the_extended_range", "1\n0 -1e-5000\n",
             first_prompts + transcript::report(205, 1), 205},
        Case{"coordinate_too_small_for_a_double_is_0", "1\n1e-400 0\n0\n\n",
             dialogue(" 0.00", " 0.00", none_inside)},
        // The shoelace sum overflows in the main routine's own statements.
        Case{"area_beyond_the_double_range", "3\n0 0\n1e200 0\n0 1e200\n0\n",
             prompts + transcript::report(205, 1), 205}),
    transcript::case_name);

// An answer is sent after the prompt before it has arrived. A program that held a prompt back in a
// buffer while waiting for input would fail the await.
TEST(PolygonsConsole, EachLineIsOnThePipeBeforeTheProgramWaitsForTheAnswer) {
  transcript::Session session(POLYGONS);
  ASSERT_TRUE(session.await_output("first polygon:\r\n"));
  session.send("1\n");
  ASSERT_TRUE(session.await_output("position data of first polygon:\r\n"));
  // This sends the single point and also the second polygon's count of 0, so the prompt for that
  // count is not awaited separately.
  session.send("2 3\n0\n");
  ASSERT_TRUE(session.await_output("position data of second polygon:\r\n"));
  // The result lines come at once; the program then waits for Enter.
  ASSERT_TRUE(session.await_output(none_inside + "\r\n\r\n"));
  session.send("\n");
  EXPECT_EQ(session.wait(), 0);
}

// The first input fails at the first count. The second gives one valid point and fails at the
// second polygon's count, which is another reading statement. Running the first input twice shows
// that the location is the same from run to run.
TEST(PolygonsErrors, SameStatementSameLocationOtherStatementOtherLocation) {
  const Case first{"", "abc\n"};
  const Case second{"", "1\n0 0\nabc\n"};
  const auto a = transcript::error_locations(transcript::run(POLYGONS, first).output);
  const auto b = transcript::error_locations(transcript::run(POLYGONS, first).output);
  const auto c = transcript::error_locations(transcript::run(POLYGONS, second).output);
  // The sizes are asserted, not just expected, because the comparisons below index element 0.
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(a[0], b[0]);
  EXPECT_NE(a[0], c[0]);
}

using dialogue::Script;

// The dialogue of the square of side 4 and the unit square inside it.
Script squares() {
  // Answers are written without a line end, because the variants of a dialogue differ in exactly
  // that.
  Script script;
  script.writes("\r\nInput number of points of first polygon:\r\n").answers("4");
  script.writes("\r\nInput position data of first polygon:\r\n");
  for (const char* point : {"0 0", "4 0", "4 4", "0 4"}) script.answers(point);
  script.writes("\r\nInput number of points of second polygon:\r\n").answers("4");
  script.writes("\r\nInput position data of second polygon:\r\n");
  for (const char* point : {"1 1", "2 1", "2 2", "1 2"}) script.answers(point);
  // The padded second area puts two blanks after its equals sign. The empty answer is the Enter
  // that ends the final wait.
  return script
      .writes(
          "\r\nSquare of first polygon = 16.00\r\n\r\nSquare of second polygon =  1.00\r\n\r\n" +
          second_in_first + "\r\n\r\n")
      .answers("");
}

// Built at start-up from the strings above. Objects in one source file are initialised in order of
// definition, so this table must stay below them.
const std::vector<dialogue::Case> dialogues = {
    {"squares", squares()},
    {"count_and_rest_of_line", Script()
                                   .writes("\r\nInput number of points of first polygon:\r\n")
                                   .answers("1 extra")
                                   .writes("\r\nInput position data of first polygon:\r\n")
                                   .answers("2")
                                   .answers("3 rest")
                                   .writes("\r\nInput number of points of second polygon:\r\n")
                                   .answers("0")
                                   .writes("\r\nInput position data of second polygon:\r\n"
                                           "\r\nSquare of first polygon =  0.00\r\n"
                                           "\r\nSquare of second polygon =  0.00\r\n\r\n" +
                                           none_inside + "\r\n\r\n")
                                   .answers("")},
    {"coordinate_beyond_the_double_range",
     Script()
         .writes("\r\nInput number of points of first polygon:\r\n")
         .answers("1")
         .writes("\r\nInput position data of first polygon:\r\n")
         .answers("1e400 0")
         .writes(transcript::report(205, 1)),
     205},
};

// The instantiated suite is called Polygons/PolygonsDialogue, so the plain TEST further down can
// use the bare name without a clash.
class PolygonsDialogue : public ::testing::TestWithParam<dialogue::Variant> {};

TEST_P(PolygonsDialogue, AnswersOneByOneOverAnOpenPipe) {
  dialogue::expect_dialogue(POLYGONS, GetParam().test_case, {.line_ends = GetParam().line_ends});
}

INSTANTIATE_TEST_SUITE_P(Polygons, PolygonsDialogue,
                         ::testing::ValuesIn(dialogue::with_every_line_end(dialogues)),
                         dialogue::variant_name);

// Uses the first table entry by position; putting another dialogue in front of "squares" changes
// what is run here.
TEST(PolygonsDialogue, OnNonBlockingStreamsAnsweredLateAndReadLate) {
  dialogue::expect_dialogue(POLYGONS, dialogues[0],
                            {.line_ends = dialogue::LineEnds::cr_lf, .nonblocking = true});
}

TEST(PolygonsErrors, ReportGoesToStandardOutputWhenItIsAFile) {
  const auto folder = harness::new_folder("polygons_report");
  harness::Command command{transcript::command_line(POLYGONS)};
  command.output = harness::Stream::file(folder / "output.txt");
  // Errors go to a pipe of their own, so a report written there instead of to the file would show
  // up in outcome.errors.
  command.errors = harness::Stream::pipe();
  const harness::Outcome outcome = harness::run(command, "abc\n", std::chrono::seconds(20));
  EXPECT_EQ(outcome.exit_code, 106) << outcome.description();
  // Binary mode keeps the CR LF pairs as written on platforms whose text mode would turn them into
  // LF.
  std::ifstream in(folder / "output.txt", std::ios::binary);
  std::stringstream written;
  written << in.rdbuf();
  EXPECT_TRUE(transcript::same_bytes(
      "\r\nInput number of points of first polygon:\r\n" + transcript::report(106, 1),
      written.str()));
  EXPECT_EQ(outcome.errors, "");
}

}  // namespace
