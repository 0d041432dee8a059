// The windowed start-up's standard files: closed console files, and error text collected
// into message boxes.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console_support/input.hpp"
#include "console_support/output.hpp"
#include "console_support/runtime.hpp"
#include "console_support/text_file.hpp"
#include "console_support/windowed.hpp"
#include "windowed.hpp"

namespace {

using namespace console_support;

struct Box {
  std::string caption;
  std::string text;
  bool operator==(const Box&) const = default;
};

// Global because the message box hook is a plain function pointer: record_box has no other place
// to leave what it receives.
std::vector<Box> boxes;

void record_box(const char* text, const char* caption) {
  boxes.push_back({caption, text});
}

// TearDown flushes the collectors while record_box is still installed, so text left by one test
// cannot turn up in the next. That flush may itself record boxes, which is why SetUp clears the
// list last.
class Collector : public ::testing::Test {
 protected:
  void SetUp() override {
    set_message_box(&record_box);
    windowed::open_collectors();
    boxes.clear();
  }
  void TearDown() override {
    windowed::show_what_remains();
    set_message_box(nullptr);
  }

  static void hand_over_text(TextFile& file, const std::string& text) {
    write_string(file, text, 0);
    hand_over(file);
  }
};

// io_result is set to 0 before the read so that the second 103 comes from the read and not from
// the earlier write, and again at the end so that no error is left for later tests.
TEST_F(Collector, ConsoleFilesStayClosed) {
  io_result = 0;
  write_string(standard_output, "x", 0);
  EXPECT_EQ(io_result, 103);
  io_result = 0;
  read_integer(standard_input);
  EXPECT_EQ(io_result, 103);
  io_result = 0;
}

struct CollectorCase {
  std::string name;
  std::vector<std::string> hand_overs;
  std::vector<std::string> shown;  // boxes shown while the text is handed over
  std::string remains;             // shown at exit; empty for no box
};

void PrintTo(const CollectorCase& c, std::ostream* out) {
  *out << c.name;
}

class CollectorRule : public Collector, public ::testing::WithParamInterface<CollectorCase> {};

// Boxes shown during the hand-overs and those shown at exit are compared separately; clearing
// `boxes` in between keeps a box that came too early from passing as the remainder.
TEST_P(CollectorRule, ShowsWhenAParagraphEndsOrTheBoxIsFull) {
  const CollectorCase& test_case = GetParam();
  for (const std::string& text : test_case.hand_overs) hand_over_text(report_output, text);
  std::vector<Box> expected;
  for (const std::string& text : test_case.shown) expected.push_back({"Error", text});
  EXPECT_EQ(boxes, expected);

  boxes.clear();
  windowed::show_what_remains();
  expected.clear();
  if (!test_case.remains.empty()) expected.push_back({"Error", test_case.remains});
  EXPECT_EQ(boxes, expected);
}

const std::string report =
    "Runtime error 106 at 0x00001234\r\n  0x00001234\r\n  0x00000042\r\n\r\n";

// A box is due when the collected text ends in three line-end characters at a hand-over, in any
// mix of \r and \n. The report's third line ends in "2\r\n" and waits; the blank line makes that
// "\n\r\n" and shows it. A box holds 1024 characters: after 1000 x only 24 of the 100 y fit, the
// other 76 are dropped, and "end" starts a new box.
INSTANTIATE_TEST_SUITE_P(
    Cases, CollectorRule,
    ::testing::Values(
        CollectorCase{
            "ReportLineByLineIsOneBox",
            {"Runtime error 106 at 0x00001234\r\n", "  0x00001234\r\n", "  0x00000042\r\n", "\r\n"},
            {report},
            ""},
        CollectorCase{"OneLineEndWaitsForExit", {"text\r\n"}, {}, "text\r\n"},
        CollectorCase{"TwoCharactersAreTooFew", {"\r\n"}, {}, "\r\n"},
        CollectorCase{"AnyThreeLineEndCharacters", {"one\n", "\n\r"}, {"one\n\n\r"}, ""},
        CollectorCase{"LineEndInsideTheTextDoesNotCount", {"a\r\n\r\nb"}, {}, "a\r\n\r\nb"},
        CollectorCase{"TextAfterABoxStartsANewOne", {"a\r\n\r\n", "b"}, {"a\r\n\r\n"}, "b"},
        CollectorCase{"FullBoxShowsAndDropsTheRest",
                      {std::string(1500, 'x'), "z"},
                      {std::string(1024, 'x')},
                      "z"},
        CollectorCase{"FillsUpAcrossHandOvers",
                      {std::string(1000, 'x'), std::string(100, 'y'), "end\r\n\r\n"},
                      {std::string(1000, 'x') + std::string(24, 'y'), "end\r\n\r\n"},
                      ""}),
    [](const ::testing::TestParamInfo<CollectorCase>& info) { return info.param.name; });

// Neither text ends a paragraph, so both wait for the final call; a shared buffer would give one
// box with "reporterror".
TEST_F(Collector, StandardErrorCollectsApart) {
  hand_over_text(report_output, "report");
  hand_over_text(standard_error, "error");
  windowed::show_what_remains();
  EXPECT_EQ(boxes, (std::vector<Box>{{"Error", "report"}, {"Error", "error"}}));
}

// Used in the death tests, whose child process can be judged only by its exit code and standard
// error. The brackets and [end] mark where a box starts and stops.
void print_box(const char* text, const char* caption) {
  std::fprintf(stderr, "[%s]%s[end]", caption, text);
}

// The anchored pattern admits exactly one box. The address 0x1234 appears in the message and again
// as the first line of the list; the number of further addresses is left open.
TEST(CollectorDeathTest, RunTimeErrorIsOneBoxAndItsNumberTheExitCode) {
  EXPECT_EXIT(
      {
        windowed::open_collectors();
        set_message_box(&print_box);
        run_error(106, 0x1234);
      },
      ::testing::ExitedWithCode(106),
      "^\\[Error\\]Runtime error 106 at 0x00001234\r\n  0x00001234\r\n(  0x[0-9A-F]{8}\r\n)*"
      "\r\n\\[end\\]$");
}

// The text is never handed over explicitly, so this also checks that halt flushes it.
TEST(CollectorDeathTest, WithoutAMessageBoxTheTextGoesToStandardError) {
  EXPECT_EXIT(
      {
        set_message_box(nullptr);
        windowed::open_collectors();
        write_string(report_output, "lost?", 0);
        halt(3);
      },
      ::testing::ExitedWithCode(3), "^lost\\?$");
}

}  // namespace
