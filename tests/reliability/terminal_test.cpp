// console_menu on a pseudo-terminal: however it ends (a signal, Ctrl+C typed, memory that cannot
// be had) the terminal's modes are given back as they were.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "terminal_session.hpp"

namespace {

using namespace std::chrono_literals;
using reliability::TerminalSession;

bool same_modes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

struct Ending {
  std::string name;
  std::vector<std::string> typed;  // keys typed one by one once the menu is shown
  int signal = 0;                  // sent once the menu is shown
  int ended_by = 0;                // the signal that ends the program; 0 for a normal end
};

void PrintTo(const Ending& ending, std::ostream* out) {
  *out << ending.name;
}

class MenuEnds : public ::testing::TestWithParam<Ending> {};

TEST_P(MenuEnds, TerminalModesAreRestored) {
  const auto& param = GetParam();
  TerminalSession session(CONSOLE_MENU, {});
  const termios before = session.modes();
  ASSERT_TRUE(session.await_quiet(10s)) << "the menu was not shown";
  EXPECT_FALSE(same_modes(before, session.modes())) << "the menu did not change the modes";
  for (const auto& key : param.typed) {
    session.type(key);
    session.await_quiet(2s);
  }
  if (param.signal != 0) session.signal(param.signal);
  const int status = session.wait(10s);
  if (param.ended_by != 0) {
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), param.ended_by);
  } else {
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  EXPECT_TRUE(same_modes(before, session.modes()));
}

INSTANTIATE_TEST_SUITE_P(
    Signals, MenuEnds,
    ::testing::Values(Ending{"sigterm", {}, SIGTERM, SIGTERM}, Ending{"sighup", {}, SIGHUP, SIGHUP},
                      Ending{"sigint", {}, SIGINT, SIGINT},
                      Ending{"ctrl_c_typed", {"\x03"}, 0, SIGINT},
                      Ending{"esc_after_a_submenu", {"\r", "\x1b", "\x1b"}, 0, 0}),
    [](const ::testing::TestParamInfo<Ending>& info) { return info.param.name; });

#ifndef SHIMS_UNAVAILABLE

// Every allocation of a run through a submenu and "Quit" fails in turn: the run ends normally
// or with the report for 203, never by a signal, and leaves the terminal as it was.
TEST(AllocationFails, ConsoleMenuEndsWithOutOfMemoryAndRestoresTheTerminal) {
  const std::string count_file = ::testing::TempDir() + "/menu_allocations";
  // Down, Enter: the Edit submenu; Esc: the main menu; End, Enter: "Quit".
  const std::vector<std::string> keys = {"\x1b[B", "\r", "\x1b", "\x1b[F", "\r"};
  const auto run = [&](const std::string& failing, std::string& shown) {
    TerminalSession session(CONSOLE_MENU, {{"LD_PRELOAD", FAIL_ALLOCATION},
                                           {"ALLOCATION_COUNT", count_file},
                                           {"FAIL_ALLOCATION", failing}});
    const termios before = session.modes();
    for (const auto& key : keys) {
      if (!session.await_quiet(5s)) break;
      session.type(key);
    }
    const int status = session.wait(10s);
    EXPECT_TRUE(same_modes(before, session.modes())) << "allocation " << failing;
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
  for (int failing = 1; failing <= allocations; ++failing) {
    const int status = run(std::to_string(failing), shown);
    ASSERT_TRUE(WIFEXITED(status))
        << "allocation " << failing << " ended by signal " << WTERMSIG(status);
    if (WEXITSTATUS(status) == 203) {
      ++out_of_memory;
      EXPECT_NE(shown.find("Runtime error 203 at 0x"), std::string::npos);
    } else {
      EXPECT_EQ(WEXITSTATUS(status), 0) << "allocation " << failing;
    }
  }
  // The main menu's five entries at least.
  EXPECT_GE(out_of_memory, 5);
}

#endif

}  // namespace
