// console_menu on a pseudo-terminal: however it ends (a signal, two signals while its output is
// suspended, Ctrl+C typed, memory that cannot be had, a fault inside the allocator, terminal calls
// that fail) the terminal's modes are given back as they were.

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "child.hpp"
#include "menu_screen.hpp"
#include "run_time_report.hpp"
#include "terminal_session.hpp"
#include "transcript.hpp"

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

// The terminal that the program's standard output leads to, opened anew by the test.
int open_terminal_of(pid_t pid) {
  std::error_code error;
  const auto path = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/fd/1", error);
  return error ? -1 : ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
}

struct SignalPair {
  std::string name;
  int first;
  int second;
  int ended_by;
};

void PrintTo(const SignalPair& pair, std::ostream* out) {
  *out << pair.name;
}

class SignalPairs : public ::testing::TestWithParam<SignalPair> {};

// The terminal's output suspended (as Ctrl+S suspends it) holds the first signal's handler in its
// write: the second signal comes meanwhile, and waits until the terminal is back. Then the
// first ends the program (a stop, which the kernel does not make of a terminal's first process,
// lets the second in), with the modes back and the cursor at the start of the last row.
TEST_P(SignalPairs, TheSecondWaitsUntilTheTerminalIsBack) {
  const SignalPair& pair = GetParam();
  TerminalSession session(CONSOLE_MENU, {});
  harness::Terminal& terminal = session.terminal();
  expect_menu(terminal, main_entries, 1);
  ASSERT_FALSE(HasFailure()) << "the menu was not shown";
  const pid_t pid = terminal.child().pid();
  const int output = open_terminal_of(pid);
  ASSERT_GE(output, 0);
  ASSERT_EQ(::tcflow(output, TCOOFF), 0);
  session.signal(pair.first);
  const bool held =
      harness::poll_for([&] { return reliability::waits_in(pid, SYS_write, 1); }, 10s, 1ms);
  session.signal(pair.second);
  harness::poll_for(
      [&] { return reliability::signal_pending(pid, pair.second) || !terminal.child().running(); },
      10s, 1ms);
  ::tcflow(output, TCOON);
  ::close(output);
  EXPECT_TRUE(held) << "the first signal's handler did not wait in its write";
  const int status = session.wait(10s);
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
  EXPECT_EQ(WTERMSIG(status), pair.ended_by);
  EXPECT_TRUE(same_modes(terminal.modes_before(), session.modes()));
  EXPECT_EQ(terminal.cursor(), (std::pair{1, 25}));
}

INSTANTIATE_TEST_SUITE_P(
    Suspended, SignalPairs,
    ::testing::Values(SignalPair{"terminate_then_interrupt", SIGTERM, SIGINT, SIGTERM},
                      SignalPair{"hang_up_then_terminate", SIGHUP, SIGTERM, SIGHUP},
                      SignalPair{"interrupt_then_stop", SIGINT, SIGTSTP, SIGINT},
                      SignalPair{"stop_then_terminate", SIGTSTP, SIGTERM, SIGTERM}),
    [](const ::testing::TestParamInfo<SignalPair>& info) { return info.param.name; });

char process_state(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  const std::size_t name_end = line.rfind(')');
  return name_end == std::string::npos || name_end + 2 >= line.size() ? '?' : line[name_end + 2];
}

pid_t first_child(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  pid_t child = 0;
  in >> child;
  return child;
}

// Under a shell with job control: stopped, then continued in the background (bg), the program
// stops again as soon as it would take the terminal, and the shell keeps its own modes; brought
// to the foreground (fg) it has the terminal again.
TEST(UnderAShell, ContinuedInTheBackgroundStopsAgainUntilInTheForeground) {
  harness::Command command = harness::on_terminal({"bash", "--norc", "--noprofile", "-i"});
  command.clean_environment = true;
  command.environment = {{"TERM", "xterm"}, {"PS1", "$ "}, {"PATH", "/usr/bin:/bin"}};
  harness::Terminal terminal(command);
  const pid_t shell = terminal.child().pid();
  // Waiting for a line, the shell has its own modes set.
  const auto shell_waits = [&](const std::string& after) {
    return terminal.wait_for(
        [&] {
          return terminal.output().find(after) != std::string::npos &&
                 (reliability::waits_in(shell, SYS_pselect6, 1) ||
                  reliability::waits_in(shell, SYS_read, 0));
        },
        10s);
  };
  ASSERT_TRUE(shell_waits("$ ")) << "no prompt" << terminal.dump();
  const termios shell_modes = terminal.modes_now();
  std::string typed;
  for (const std::string& word : transcript::command_line(CONSOLE_MENU)) typed += word + " ";
  terminal.press(typed + "\r");
  expect_menu(terminal, main_entries, 1);
  ASSERT_FALSE(HasFailure());
  const pid_t program = first_child(shell);
  ASSERT_GT(program, 0);
  ::kill(program, SIGTSTP);
  ASSERT_TRUE(shell_waits("Stopped")) << terminal.dump();
  terminal.press("bg\r");
  ASSERT_TRUE(shell_waits("&\r\n")) << terminal.dump();
  EXPECT_TRUE(harness::poll_for([&] { return process_state(program) == 'T'; }, 10s, 1ms))
      << "continued in the background, the program did not stop again";
  EXPECT_TRUE(same_modes(terminal.modes_now(), shell_modes));
  terminal.press("fg\r");
  expect_menu(terminal, main_entries, 1);
  terminal.press(down);
  expect_menu(terminal, main_entries, 2);
  terminal.press(end + enter);
  // The shell's prompt below the menu, once the program has ended.
  EXPECT_TRUE(terminal.wait_for([&] { return terminal.row(24) == "$"; }, 10s)) << terminal.dump();
  terminal.press("exit $?\r");
  const harness::Outcome outcome = terminal.wait_for_end(10s);
  EXPECT_EQ(outcome.exit_code, 0) << outcome.description() << terminal.dump();
}

#ifndef SANITIZED

// A terminal of 65535 by 65535 cells, under a limit of the address space far below what so many
// cells would take: the menu as on any terminal, in the screen's first 255 columns and rows. Only
// the program's terminal grows; the emulator that shows it stays as it was.
TEST(HugeTerminal, ShowsTheMenuWithinBoundedMemory) {
  TerminalSession session(CONSOLE_MENU, {}, {"prlimit", "--as=" + std::to_string(512 << 20)});
  harness::Terminal& terminal = session.terminal();
  expect_menu(terminal, main_entries, 1);
  terminal.child().resize({65535, 65535});
  terminal.press(down);
  expect_menu(terminal, main_entries, 2);
  terminal.child().resize({80, 25});
  expect_menu(terminal, main_entries, 2);
  terminal.press(end + enter);
  const int status = session.wait(10s);
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << session.output().substr(session.output().size() - 200);
}

#endif

#ifndef SHIMS_UNAVAILABLE

// A call on the terminal fails: interrupted by a signal (EINTR) it is made again, on a terminal
// opened non-blocking (EAGAIN) the write waits, and on one that has gone (EIO) the program ends
// as a hang-up ends it, with the modes back. A restore that fails for good is told on standard
// error (the terminal here) and ends with 1.
struct FailingCall {
  std::string name;
  std::string call;
  int at;     // the first failing call
  int times;  // in a row; 0: from there on
  std::string error;
  int exit_code;  // 0 or 1: the menu is walked and quit; -1: ends by a hang-up, unasked
};

void PrintTo(const FailingCall& failing, std::ostream* out) {
  *out << failing.name;
}

class TerminalCallFails : public ::testing::TestWithParam<FailingCall> {};

TEST_P(TerminalCallFails, EndsAsTheTerminalAllows) {
  const FailingCall& failing = GetParam();
  TerminalSession session(CONSOLE_MENU, {{"LD_PRELOAD", FAIL_TERMINAL_CALLS},
                                         {"FAIL_CALL", failing.call},
                                         {"FAIL_AT", std::to_string(failing.at)},
                                         {"FAIL_TIMES", std::to_string(failing.times)},
                                         {"FAIL_ERROR", failing.error}});
  harness::Terminal& terminal = session.terminal();
  if (failing.exit_code >= 0) {
    expect_menu(terminal, main_entries, 1);
    walk(terminal, {{enter, &file_entries, 1}, {escape, &main_entries, 1}});
    session.type(end + enter);
  } else {
    // Something to read, whether or not the program still asks where the cursor stands.
    session.type("x");
  }
  const int status = session.wait(10s);
  if (failing.exit_code < 0) {
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGHUP);
  } else {
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), failing.exit_code);
  }
  const bool told =
      session.output().find("The terminal's settings cannot be restored.\n") != std::string::npos;
  EXPECT_EQ(told, failing.exit_code == 1);
  if (failing.exit_code != 1) {
    EXPECT_TRUE(same_modes(terminal.modes_before(), session.modes()));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Calls, TerminalCallFails,
    ::testing::Values(FailingCall{"size_interrupted_at_start", "ioctl", 1, 1, "EINTR", 0},
                      FailingCall{"modes_read_interrupted_at_start", "tcgetattr", 1, 1, "EINTR", 0},
                      FailingCall{"modes_set_interrupted_at_start", "tcsetattr", 1, 1, "EINTR", 0},
                      FailingCall{"modes_set_interrupted_at_the_end", "tcsetattr", 2, 2, "EINTR",
                                  0},
                      FailingCall{"writes_interrupted", "write", 1, 3, "EINTR", 0},
                      FailingCall{"writes_would_block", "write", 2, 3, "EAGAIN", 0},
                      FailingCall{"reads_interrupted", "read", 1, 2, "EINTR", 0},
                      FailingCall{"modes_never_set_at_the_end", "tcsetattr", 2, 0, "EIO", 1},
                      FailingCall{"terminal_gone_for_writes", "write", 2, 0, "EIO", -1},
                      FailingCall{"terminal_gone_for_reads", "read", 1, 0, "EIO", -1}),
    [](const ::testing::TestParamInfo<FailingCall>& info) { return info.param.name; });

// A fault inside the allocator, which then holds its lock, at each allocation of the second half
// of a run (the first half has the start-up's): the report, the terminal given back, the end;
// nothing after the fault allocates, which would wait for the lock for ever.
TEST(FaultInAllocator, GivesTheReportAndTheTerminalBack) {
  const std::string count_file = ::testing::TempDir() + "/menu_fault_allocations";
  const auto run = [&](int faulting) {
    TerminalSession session(CONSOLE_MENU, {{"LD_PRELOAD", FAULT_IN_ALLOCATION},
                                           {"ALLOCATION_COUNT", count_file},
                                           {"FAULT_ALLOCATION", std::to_string(faulting)}});
    harness::Terminal& terminal = session.terminal();
    const std::vector<Step> steps = {
        {down, &main_entries, 2}, {enter, &edit_entries, 1}, {escape, &main_entries, 1}};
    bool shown = terminal.wait_for([&] { return shows(terminal, main_entries, 1); }, 5s);
    for (const Step& step : steps) {
      if (!shown) break;
      session.type(step.keys);
      shown = terminal.wait_for([&] { return shows(terminal, *step.menu, step.highlight); }, 5s);
    }
    if (shown) session.type(end + enter);
    const harness::Outcome outcome = terminal.wait_for_end(10s);
    EXPECT_FALSE(outcome.timed_out) << "allocation " << faulting;
    EXPECT_TRUE(same_modes(terminal.modes_before(), session.modes())) << "allocation " << faulting;
    return outcome;
  };
  const harness::Outcome normal = run(0);
  ASSERT_EQ(normal.exit_code, 0) << normal.description();
  std::ifstream count_in(count_file);
  int allocations = 0;
  count_in >> allocations;
  ASSERT_GT(allocations, 0);
  for (int faulting = allocations / 2 + 1; faulting <= allocations; ++faulting) {
    const harness::Outcome outcome = run(faulting);
    EXPECT_EQ(outcome.exit_code, 216) << "allocation " << faulting << ": " << outcome.description();
    // Before the program has set its modes, the terminal writes each line end as CR CR LF.
    std::string output = outcome.output;
    for (std::size_t cr = output.find("\r\r\n"); cr != std::string::npos;
         cr = output.find("\r\r\n", cr)) {
      output.erase(cr, 1);
    }
    const std::size_t at = output.rfind("Runtime error 216 at 0x");
    ASSERT_NE(at, std::string::npos) << "allocation " << faulting;
    const std::string report = output.substr(at, output.find("\r\n\r\n", at) + 4 - at);
    std::string problem;
    EXPECT_TRUE(harness::final_report(report, &problem))
        << "allocation " << faulting << ": " << problem;
    if (HasFailure()) return;
  }
}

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
