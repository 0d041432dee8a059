// console_menu on a pseudo-terminal: what its output shows in a terminal emulator, key by key.

#include <signal.h>
#include <sys/resource.h>
#include <termios.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "menu_screen.hpp"
#include "terminal.hpp"
#include "test_name.hpp"

namespace {

using namespace std::chrono_literals;
using namespace harness::menu;
using harness::Terminal;
constexpr auto deadline = 5s;

constexpr harness::CellColours normal = light_grey_on_black;
using harness::terminal_default;

std::string describe(const termios& modes) {
  return "iflag " + std::to_string(modes.c_iflag) + " oflag " + std::to_string(modes.c_oflag) +
         " cflag " + std::to_string(modes.c_cflag) + " lflag " + std::to_string(modes.c_lflag);
}

bool same_modes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// The program alone on an xterm of the given size, in the given locale.
harness::Command console_menu(int columns = 80, int rows = 25, const char* locale = "C.UTF-8",
                              std::string typed_ahead = {}) {
  harness::Command command = harness::on_terminal({CONSOLE_MENU}, {columns, rows});
  command.clean_environment = true;
  command.environment = {{"TERM", "xterm"}, {"LC_ALL", locale}};
  command.typed_ahead = std::move(typed_ahead);
  command.name = harness::test_name("console_menu");
  return command;
}

class MenuWalk : public testing::TestWithParam<Walk> {};

TEST_P(MenuWalk, ShowsTheExpectedScreenAfterEachKey) {
  Terminal terminal(console_menu());
  expect_menu(terminal, main_entries, 1);
  walk(terminal, GetParam().steps);
}

INSTANTIATE_TEST_SUITE_P(Keys, MenuWalk,
                         testing::Values(Walk{"up_wraps_to_quit_end_home", arrows_home_and_end},
                                         Walk{"shift_arrows_move_like_arrows",
                                              {{"\x1b[1;2B", &main_entries, 2},
                                               {"\x1b[1;2C", &main_entries, 3},
                                               {"\x1b[1;2A", &main_entries, 2},
                                               {"\x1b[1;2D", &main_entries, 1}}},
                                         Walk{"other_terminals_keys",
                                              {{"\x1bOB", &main_entries, 2},
                                               {"\x1b[4~", &main_entries, 5},
                                               {"\x1b[1~", &main_entries, 1},
                                               {"\x1b[b", &main_entries, 2}}},
                                         Walk{"file_submenu_repaints_on_open_and_goes_back",
                                              {{enter, &file_entries, 1},
                                               {down, &file_entries, 2},
                                               {enter, &file_entries, 1},
                                               {end, &file_entries, 4},
                                               {enter, &main_entries, 1}}},
                                         Walk{"edit_submenu_and_esc",
                                              {{down, &main_entries, 2},
                                               {enter, &edit_entries, 1},
                                               {down + down, &edit_entries, 3},
                                               {enter, &edit_entries, 1},
                                               {escape, &main_entries, 1}}},
                                         Walk{"options_submenu_repeats_on_its_first_two_entries",
                                              {{down + down, &main_entries, 3},
                                               {enter, &options_entries, 1},
                                               {enter, &options_entries, 1},
                                               {down, &options_entries, 2},
                                               {enter, &options_entries, 1},
                                               {up, &options_entries, 3},
                                               {enter, &main_entries, 1}}},
                                         Walk{"esc_in_help_returns_with_file_highlighted",
                                              {{up + up, &main_entries, 4},
                                               {enter, &help_entries, 1},
                                               {down, &help_entries, 2},
                                               {escape, &main_entries, 1}}},
                                         Walk{"keypad_enter_chooses",
                                              {{"\x1bOM", &file_entries, 1}}}),
                         CaseName{});

// Each key below must leave the highlight on "Edit": Enter then opens the Edit submenu, where
// a moved highlight would open another one (or end the program).
TEST(IgnoredKeys, ChangeNothing) {
  const std::vector<std::pair<const char*, std::string>> ignored = {
      {"letter", "f"},
      {"capital", "Q"},
      {"digit", "5"},
      {"tab", "\t"},
      {"space", " "},
      {"backspace", "\x7f"},
      {"page up", "\x1b[5~"},
      {"page down", "\x1b[6~"},
      {"insert", "\x1b[2~"},
      {"delete", "\x1b[3~"},
      {"F1", "\x1bOP"},
      {"F5", "\x1b[15~"},
      {"F12", "\x1b[24~"},
      {"shift F1", "\x1b[1;2P"},
      {"ctrl up", "\x1b[1;5A"},
      {"ctrl down", "\x1b[1;5B"},
      {"ctrl left", "\x1b[1;5D"},
      {"ctrl right", "\x1b[1;5C"},
      {"ctrl home", "\x1b[1;5H"},
      {"ctrl end", "\x1b[1;5F"},
      {"alt up", "\x1b[1;3A"},
      {"alt down", "\x1b[1;3B"},
      {"alt home", "\x1b[1;3H"},
      {"alt end", "\x1b[1;3F"},
      {"alt arrow by escape", "\x1b\x1b[B"},
      {"alt letter",
       "\x1b"
       "f"},
      {"shift tab", "\x1b[Z"},
      {"ctrl space", std::string("\0", 1)}};
  Terminal terminal(console_menu());
  expect_menu(terminal, main_entries, 1);
  for (const auto& [name, key] : ignored) {
    SCOPED_TRACE(name);
    terminal.press(down);
    expect_menu(terminal, main_entries, 2);
    terminal.press(key + enter);
    expect_menu(terminal, edit_entries, 1);
    terminal.press(end + enter);
    expect_menu(terminal, main_entries, 1);
    if (HasFailure()) return;
  }
}

TEST(FirstScreen, FrameInTheTerminalsColoursThenInLightGrey) {
  Terminal terminal(console_menu());
  expect_menu(terminal, main_entries, 1);
  EXPECT_EQ(terminal.colours(24, 6), terminal_default);
  EXPECT_EQ(terminal.colours(43, 12), terminal_default);
  EXPECT_EQ(terminal.colours(1, 1), terminal_default);
  EXPECT_EQ(terminal.row(24), "");
  terminal.press(enter);
  expect_menu(terminal, file_entries, 1);
  // From the first entry painted on, every blank and frame is in attribute 7.
  EXPECT_EQ(terminal.colours(24, 6), normal);
  EXPECT_EQ(terminal.colours(1, 1), normal);
  EXPECT_EQ(terminal.colours(80, 25), normal);
}

TEST(TypedAhead, KeysPressedBeforeTheMenuIsShownCount) {
  Terminal terminal(console_menu(80, 25, "C.UTF-8", down + down));
  expect_menu(terminal, main_entries, 3);
}

TEST(LineDrawing, FrameShapesWithoutUtf8) {
  Terminal terminal(console_menu(80, 25, "C"));
  expect_menu(terminal, main_entries, 1);
  terminal.press(down);
  expect_menu(terminal, main_entries, 2);
}

struct SmallScreen {
  int columns, rows;
};

class SmallScreens : public testing::TestWithParam<SmallScreen> {};

// Nothing is painted outside the screen and nothing wraps (the whole screen is compared), and
// the keys still work.
TEST_P(SmallScreens, ShowWhatFitsAndStillWork) {
  Terminal terminal(console_menu(GetParam().columns, GetParam().rows));
  expect_menu(terminal, main_entries, 1);
  terminal.press(down);
  expect_menu(terminal, main_entries, 2);
  terminal.press(up + enter);
  expect_menu(terminal, file_entries, 1);
  terminal.press(escape);
  expect_menu(terminal, main_entries, 1);
  terminal.press(end + enter);
  const harness::Outcome outcome = terminal.wait_for_end(deadline);
  ASSERT_FALSE(outcome.timed_out);
  EXPECT_EQ(outcome.exit_code, 0) << outcome.description();
  EXPECT_TRUE(same_modes(terminal.modes_now(), terminal.modes_before()));
}

INSTANTIATE_TEST_SUITE_P(Sizes, SmallScreens,
                         testing::Values(SmallScreen{30, 10}, SmallScreen{42, 23},
                                         SmallScreen{43, 24}),
                         [](const testing::TestParamInfo<SmallScreen>& info) {
                           return std::to_string(info.param.columns) + "x" +
                                  std::to_string(info.param.rows);
                         });

struct Ending {
  const char* name;
  std::string keys;   // pressed in the main menu
  int signal_number;  // sent instead when not 0
  std::optional<int> exit_code;
  std::optional<int> killed_by;
  bool menu_left_on_screen;
};

void PrintTo(const Ending& ending, std::ostream* out) {
  *out << ending.name;
}

class Endings : public testing::TestWithParam<Ending> {};

// However the program ends, the terminal is given back as it was: its modes, the colours of
// what is written next, a visible cursor.
TEST_P(Endings, GiveTheTerminalBack) {
  const Ending& ending = GetParam();
  Terminal terminal(console_menu());
  expect_menu(terminal, main_entries, 1);
  if (ending.signal_number != 0) {
    terminal.signal(ending.signal_number);
  } else {
    terminal.press(ending.keys);
  }
  const harness::Outcome outcome = terminal.wait_for_end(deadline);
  ASSERT_FALSE(outcome.timed_out) << "the program did not end" << terminal.dump();
  if (ending.exit_code) {
    EXPECT_EQ(outcome.exit_code, *ending.exit_code) << outcome.description();
  }
  if (ending.killed_by) {
    EXPECT_EQ(outcome.signal, *ending.killed_by) << outcome.description();
  }
  const termios after = terminal.modes_now();
  EXPECT_TRUE(same_modes(after, terminal.modes_before()))
      << describe(after) << " instead of " << describe(terminal.modes_before());
  EXPECT_TRUE(terminal.pen_has_default_colours());
  EXPECT_TRUE(terminal.cursor_visible());
  if (ending.menu_left_on_screen) {
    EXPECT_TRUE(shows(terminal, main_entries, 0)) << terminal.dump();
    EXPECT_EQ(terminal.cursor(), (std::pair{1, 24}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, Endings,
    testing::Values(Ending{"quit", end + enter, 0, 0, std::nullopt, true},
                    Ending{"esc", escape, 0, 0, std::nullopt, true},
                    Ending{"esc_after_a_submenu", enter + escape + escape, 0, 0, std::nullopt,
                           true},
                    Ending{"ctrl_c", "\x03", 0, std::nullopt, SIGINT, false},
                    Ending{"terminate", "", SIGTERM, std::nullopt, SIGTERM, false},
                    Ending{"hang_up", "", SIGHUP, std::nullopt, SIGHUP, false}),
    CaseName{});

// A fault signal sent by another process is no fault of the program: it ends the program as
// the system ends any process with it, and no run-time error report appears.
TEST(SignalFromOutside, EndsTheProgramWithoutAReport) {
  // The default action of these signals writes a core file, which a test has no use for.
  const rlimit no_core{0, 0};
  ASSERT_EQ(::setrlimit(RLIMIT_CORE, &no_core), 0);
  for (int signal_number : {SIGSEGV, SIGBUS, SIGILL}) {
    Terminal terminal(console_menu());
    expect_menu(terminal, main_entries, 1);
    terminal.signal(signal_number);
    const harness::Outcome outcome = terminal.wait_for_end(deadline);
    ASSERT_FALSE(outcome.timed_out) << "the program did not end" << terminal.dump();
    EXPECT_EQ(outcome.signal, signal_number) << outcome.description();
    for (int row = 1; row <= 25; ++row) {
      EXPECT_EQ(terminal.row(row).find("Runtime error"), std::string::npos) << terminal.dump();
    }
  }
}

struct Redirection {
  const char* name;
  bool input_is_terminal;
  bool output_is_terminal;
};

void PrintTo(const Redirection& r, std::ostream* out) {
  *out << r.name;
}

class NoTerminal : public testing::TestWithParam<Redirection> {};

// Without a terminal the program says so in one line on standard error and ends with 1
// before painting anything.
TEST_P(NoTerminal, OneLineOnStandardErrorAndExitCode1) {
  harness::Command command{{CONSOLE_MENU}};
  command.input = GetParam().input_is_terminal ? harness::Stream::terminal()
                                               : harness::Stream::file("/dev/null");
  command.output =
      GetParam().output_is_terminal ? harness::Stream::terminal() : harness::Stream::pipe();
  command.errors = harness::Stream::pipe();
  command.name = harness::test_name("console_menu");
  const harness::Outcome outcome = harness::run(command, "", deadline);
  ASSERT_FALSE(outcome.timed_out);
  EXPECT_EQ(outcome.exit_code, 1) << outcome.description();
  // Nothing on standard output, nor on the terminal.
  EXPECT_EQ(outcome.output, "");
  EXPECT_NE(outcome.errors.find("terminal"), std::string::npos) << outcome.errors;
  EXPECT_EQ(outcome.errors.find('\n'), outcome.errors.size() - 1) << outcome.errors;
}

INSTANTIATE_TEST_SUITE_P(Cases, NoTerminal,
                         testing::Values(Redirection{"input_from_a_file", false, true},
                                         Redirection{"output_to_a_pipe", true, false},
                                         Redirection{"neither", false, false}),
                         CaseName{});

}  // namespace
