// Memory: no leaks or memory errors under valgrind, and a line of 1 GiB read in a few MiB.

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "child.hpp"
#include "menu_screen.hpp"
#include "process.hpp"
#include "terminal_session.hpp"
#include "test_name.hpp"
#include "transcript.hpp"

#ifndef SHIMS_UNAVAILABLE

namespace {

using namespace std::chrono_literals;

const std::vector<std::string> memcheck = {VALGRIND,
                                           "--quiet",
                                           "--error-exitcode=99",
                                           "--leak-check=full",
                                           "--errors-for-leak-kinds=definite,indirect",
                                           "--show-leak-kinds=definite,indirect"};

struct LeakCase {
  std::string name;
  std::string program;
  std::string input;
  int exit_code = 0;
};

void PrintTo(const LeakCase& leak_case, std::ostream* out) {
  *out << leak_case.name;
}

class NoLeaks : public ::testing::TestWithParam<LeakCase> {};

TEST_P(NoLeaks, UnderMemcheck) {
  const auto& param = GetParam();
  reliability::Launch launch;
  launch.program = param.program;
  launch.arguments = memcheck;
  launch.input = param.input;
  const auto ending = reliability::run(launch, 300s);
  ASSERT_FALSE(ending.timed_out);
  EXPECT_EQ(ending.exit_code, param.exit_code) << "99 is a memcheck finding";
}

INSTANTIATE_TEST_SUITE_P(
    Programs, NoLeaks,
    ::testing::Values(
        LeakCase{"word_list", WORD_LIST, "5\ntree\napple\negg\nbear\nrat\n\n"},
        LeakCase{"word_list_refused_count", WORD_LIST, "0\n\n", 1},
        LeakCase{"word_list_bad_count", WORD_LIST, "abc\n", 106},
        LeakCase{
            "students", STUDENTS,
            "Ivanov Ivan\nA1\n5\n5\n4\n5\n5\nPetrov Petr\nB2\n3\n4\n3\n4\n3\nSidorov\nA0\n5\n4\n"
            "5\n4\n5\n\n"},
        LeakCase{"students_bad_mark", STUDENTS, "Ivanov Ivan\nA1\nfive\n", 106}),
    [](const ::testing::TestParamInfo<LeakCase>& info) { return info.param.name; });

// Through a submenu and back, then "Quit", which releases the menu's entries.
TEST(NoLeaks, ConsoleMenuUnderMemcheck) {
  using namespace harness::menu;
  reliability::TerminalSession session(CONSOLE_MENU, {}, memcheck);
  const Showing slowly{light_grey_on_black, 60s};
  expect_menu(session.terminal(), main_entries, 1, slowly);
  walk(session.terminal(),
       {{down, &main_entries, 2},
        {enter, &edit_entries, 1},
        {down, &edit_entries, 2},
        {enter, &edit_entries, 1},
        {escape, &main_entries, 1},
        {end, &main_entries, 5}},
       slowly);
  ASSERT_FALSE(HasFailure());
  session.type(enter);
  const int status = session.wait(120s);
  ASSERT_TRUE(WIFEXITED(status)) << session.output();
  EXPECT_EQ(WEXITSTATUS(status), 0) << "99 is a memcheck finding:\n" << session.output();
}

// A line of 1 GiB, made on the fly, then the rest of the dialogue. Peak memory from the
// program's rusage, against a run with a line of one character: what the long line adds.
struct LongLine {
  std::string name;
  std::string program;
  std::string before;  // answers in front of the long line
  std::string after;   // answers after it
};

void PrintTo(const LongLine& long_line, std::ostream* out) {
  *out << long_line.name;
}

// The program's run with a line of `length` bytes: its outcome, and whether it took all input.
std::pair<harness::Outcome, bool> run_with_line(const LongLine& param, std::size_t length) {
  harness::Command command{transcript::command_line(param.program)};
  command.output = harness::Stream::file("/dev/null");
  command.name = harness::test_name(param.name);
  harness::Child child(command);
  if (!child.started()) return {{}, false};
  bool delivered = child.send(param.before, 60s);
  const std::string block(std::min<std::size_t>(length, 1 << 20), 'v');
  for (std::size_t sent = 0; delivered && sent < length; sent += block.size()) {
    delivered = child.send(block, 60s);
  }
  delivered = delivered && child.send("\n", 60s) && child.send(param.after, 60s);
  return {child.wait(60s), delivered};
}

class LongLineInput : public ::testing::TestWithParam<LongLine> {};

TEST_P(LongLineInput, StaysSmallAndQuick) {
  const auto& param = GetParam();
  constexpr std::size_t gibibyte = std::size_t{1} << 30;
  const auto [short_run, short_delivered] = run_with_line(param, 1);
  ASSERT_TRUE(short_delivered && short_run.exit_code == 0) << short_run.description();
  const auto [outcome, delivered] = run_with_line(param, gibibyte);
  const double seconds = std::chrono::duration<double>(outcome.duration).count();
  EXPECT_TRUE(delivered) << "the program stopped reading";
  ASSERT_FALSE(outcome.timed_out);
  EXPECT_EQ(outcome.exit_code, 0) << outcome.description();
  // ru_maxrss is in KiB. The short run's peak is the program's own (and an emulator's).
  const long added = outcome.usage.ru_maxrss - short_run.usage.ru_maxrss;
  EXPECT_LT(added, 6 * 1024) << "peak " << outcome.usage.ru_maxrss << " KiB, with a short line "
                             << short_run.usage.ru_maxrss << " KiB";
  EXPECT_LT(seconds, 30) << seconds << " s";
  RecordProperty("peak_kib", static_cast<int>(outcome.usage.ru_maxrss));
  RecordProperty("added_kib", static_cast<int>(added));
  RecordProperty("milliseconds", static_cast<int>(seconds * 1000));
}

INSTANTIATE_TEST_SUITE_P(
    Programs, LongLineInput,
    ::testing::Values(LongLine{"letter_census", LETTER_CENSUS, "", "\n"},
                      LongLine{"substring_count", SUBSTRING_COUNT, "",
                               "o\nn\nd\nx\nx\nx\nx\nx\nx\nx\nx\nx\nx\nx\nx\nx\nx\nx\nx\n\n"},
                      LongLine{
                          "students", STUDENTS, "",
                          "A1\n5\n5\n4\n5\n5\nPetrov Petr\nB2\n3\n4\n3\n4\n3\nSidorov\nA0\n5\n4\n"
                          "5\n4\n5\n\n"}),
    [](const ::testing::TestParamInfo<LongLine>& info) { return info.param.name; });

}  // namespace

#endif
