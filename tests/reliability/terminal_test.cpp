// console_menu on a pseudo-terminal: however it ends (a signal, Ctrl+C typed, memory that cannot
// be had) the terminal's modes are given back as they were.

#include <signal.h>
#include <sys/wait.h>
#include <termios.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "menu_screen.hpp"
#include "run_time_report.hpp"
#include "terminal_session.hpp"

namespace {

using namespace std::chrono_literals;
using namespace harness::menu;
using reliability::TerminalSession;

bool same_modes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

struct Ending {
  std::string name;
  std::vector<Step> steps;  // keys, each once the menu is shown, and the screens they lead to
  std::string keys;         // typed then
  int signal = 0;           // sent then
  int ended_by = 0;         // the signal that ends the program; 0 for a normal end
};

void PrintTo(const Ending& ending, std::ostream* out) {
  *out << ending.name;
}

class MenuEnds : public ::testing::TestWithParam<Ending> {};

TEST_P(MenuEnds, TerminalModesAreRestored) {
  const auto& param = GetParam();
  TerminalSession session(CONSOLE_MENU, {});
  harness::Terminal& terminal = session.terminal();
  const termios before = terminal.modes_before();
  expect_menu(terminal, main_entries, 1);
  ASSERT_FALSE(HasFailure()) << "the menu was not shown";
  EXPECT_FALSE(same_modes(before, session.modes())) << "the menu did not change the modes";
  walk(terminal, param.steps);
  if (!param.keys.empty()) session.type(param.keys);
  if (param.signal != 0) session.signal(param.signal);
  const int status = session.wait(10s);
  if (param.ended_by != 0) {
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), param.ended_by);
  } else {
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  EXPECT_TRUE(same_modes(before, session.modes()));
}

INSTANTIATE_TEST_SUITE_P(
    Signals, MenuEnds,
    ::testing::Values(Ending{"sigterm", {}, "", SIGTERM, SIGTERM},
                      Ending{"sighup", {}, "", SIGHUP, SIGHUP},
                      Ending{"sigint", {}, "", SIGINT, SIGINT},
                      Ending{"ctrl_c_typed", {}, "\x03", 0, SIGINT},
                      Ending{"esc_after_a_submenu",
                             {{enter, &file_entries, 1}, {escape, &main_entries, 1}},
                             escape,
                             0,
                             0}),
    [](const ::testing::TestParamInfo<Ending>& info) { return info.param.name; });

#ifndef SHIMS_UNAVAILABLE

// Every allocation of a run through a submenu and "Quit" fails in turn: the run ends normally
// or with the report for 203, never by a signal, and leaves the terminal as it was. The main
// menu's entries are added again after the submenu, which is then one more active routine: its
// reports repeat those of the first main menu with that one stack line more.
TEST(AllocationFails, ConsoleMenuEndsWithOutOfMemoryAndRestoresTheTerminal) {
  const std::string count_file = ::testing::TempDir() + "/menu_allocations";
  // Down, Enter: the Edit submenu; Esc: the main menu; End, Enter: "Quit".
  const std::vector<Step> steps = {{down, &main_entries, 2},
                                   {enter, &edit_entries, 1},
                                   {escape, &main_entries, 1},
                                   {end, &main_entries, 5}};
  const auto run = [&](const std::string& failing, std::string& shown) {
    TerminalSession session(CONSOLE_MENU, {{"LD_PRELOAD", FAIL_ALLOCATION},
                                           {"ALLOCATION_COUNT", count_file},
                                           {"FAIL_ALLOCATION", failing}});
    harness::Terminal& terminal = session.terminal();
    // A failed allocation ends the program, and with it the wait for the next screen.
    bool shown_so_far = terminal.wait_for([&] { return shows(terminal, main_entries, 1); }, 5s);
    for (const Step& step : steps) {
      if (!shown_so_far) break;
      session.type(step.keys);
      shown_so_far =
          terminal.wait_for([&] { return shows(terminal, *step.menu, step.highlight); }, 5s);
    }
    if (shown_so_far) session.type(enter);
    const int status = session.wait(10s);
    EXPECT_TRUE(same_modes(terminal.modes_before(), session.modes())) << "allocation " << failing;
    shown = session.output();
    return status;
  };
  std::string shown;
  const int normal = run("0", shown);
  ASSERT_TRUE(WIFEXITED(normal) && WEXITSTATUS(normal) == 0);
  std::ifstream count_in(count_file);
  int allocations = 0;
  count_in >> allocations;
  ASSERT_GT(allocations, 0);
  int out_of_memory = 0;
  // The stack lines of each report, by its first two: the call that asked for the record and
  // the call of the routine that made it.
  std::map<std::pair<std::string, std::string>, std::vector<std::vector<std::string>>> by_call;
  for (int failing = 1; failing <= allocations; ++failing) {
    const int status = run(std::to_string(failing), shown);
    ASSERT_TRUE(WIFEXITED(status))
        << "allocation " << failing << " ended by signal " << WTERMSIG(status);
    if (WEXITSTATUS(status) == 203) {
      ++out_of_memory;
      // The report, without what gives the terminal back after it.
      const std::size_t at = shown.rfind("Runtime error 203 at 0x");
      ASSERT_NE(at, std::string::npos) << "allocation " << failing;
      const std::string report = shown.substr(at, shown.find("\r\n\r\n", at) + 4 - at);
      std::string problem;
      const auto parsed = harness::final_report(report, &problem);
      ASSERT_TRUE(parsed) << "allocation " << failing << ": " << problem;
      if (parsed->routines.size() >= 2) {
        by_call[{parsed->routines[0], parsed->routines[1]}].push_back(parsed->routines);
      }
    } else {
      EXPECT_EQ(WEXITSTATUS(status), 0) << "allocation " << failing;
    }
  }
  // The main menu's five entries at least.
  EXPECT_GE(out_of_memory, 5);
  int added_again = 0;
  for (auto& [call, reports] : by_call) {
    if (reports.size() < 2) continue;
    std::sort(reports.begin(), reports.end(),
              [](const auto& a, const auto& b) { return a.size() < b.size(); });
    const std::vector<std::string>& first = reports.front();
    for (std::size_t i = 1; i < reports.size(); ++i) {
      ++added_again;
      EXPECT_EQ(reports[i].size(), first.size() + 1) << "call " << call.second;
      EXPECT_EQ(reports[i].back(), first.back()) << "call " << call.second;
    }
  }
  EXPECT_EQ(added_again, 5);
}

#endif

}  // namespace
