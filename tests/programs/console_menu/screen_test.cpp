// console_menu on a pseudo-terminal: what its output shows in a terminal emulator, key by key.

#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <termios.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "menu_screen.hpp"
#include "terminal.hpp"
#include "test_name.hpp"
#include "transcript.hpp"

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
  harness::Command command =
      harness::on_terminal(transcript::command_line(CONSOLE_MENU), {columns, rows});
  command.clean_environment = true;
  command.environment = {{"TERM", "xterm"}, {"LC_ALL", locale}};
  command.typed_ahead = std::move(typed_ahead);
  command.name = harness::test_name("console_menu");
  return command;
}

// As a shell with job control runs it: a process group of its own in the terminal's
// foreground, which the kernel stops on SIGTSTP.
harness::Command console_menu_in_a_job() {
  harness::Command command = console_menu();
  command.job_control = true;
  return command;
}

// What a shell might leave on the screen while the program is stopped.
const std::string scrambled =
    "\x1b[2J\x1b[H$ jobs\r\n[1]+  Stopped  console_menu\x1b[7;26H\x1b[7mXXXX\x1b[0m\x1b[30;1H";

// The screen while the terminal is smaller than the menu needs: the notice alone.
std::vector<std::string> notice_screen(int columns, int rows) {
  std::vector<std::string> screen(static_cast<std::size_t>(rows));
  const std::string notice =
      "Screen " + std::to_string(columns) + "x" + std::to_string(rows) + " too small: 43x24 needed";
  screen[0] = notice.substr(0, static_cast<std::size_t>(columns));
  while (!screen[0].empty() && screen[0].back() == ' ') screen[0].pop_back();
  return screen;
}

bool shows_rows(const Terminal& terminal, const std::vector<std::string>& expected) {
  for (int row = 1; row <= terminal.rows(); ++row) {
    if (terminal.row(row) != expected[static_cast<std::size_t>(row - 1)]) return false;
  }
  return true;
}

void expect_notice(Terminal& terminal) {
  const std::vector<std::string> expected = notice_screen(terminal.columns(), terminal.rows());
  EXPECT_TRUE(terminal.wait_for([&] { return shows_rows(terminal, expected); }, deadline))
      << "expected the notice " << expected[0] << terminal.dump();
}

// What the kernel tells of a process: the bytes it has read so far, the system call it waits in,
// and its state (R, S, T for stopped, ...).
long bytes_read(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string name;
  long value = -1;
  while (io >> name >> value) {
    if (name == "rchar:") return value;
  }
  return -1;
}

// Whether the program waits in poll for ever (its third argument, an int, is -1; or ppoll, as an
// emulator makes the call, with no time-out at all): no sequence is left waiting for more bytes.
bool waits_for_ever(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  std::string fds, count, timeout;
  in >> number >> fds >> count >> timeout;
  if (timeout.empty()) return false;
  const auto value = std::stoull(timeout, nullptr, 16);
  return (number == SYS_poll && (value & 0xFFFFFFFFu) == 0xFFFFFFFFu) ||
         (number == SYS_ppoll && value == 0);
}

char process_state(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  const std::size_t name_end = line.rfind(')');
  return name_end == std::string::npos || name_end + 2 >= line.size() ? '?' : line[name_end + 2];
}

// Waits until the program has read `count` bytes more than `before` and waits for keys again,
// with nothing pending: what it was sent has taken effect, also where nothing shows it.
bool taken(Terminal& terminal, long before, std::size_t count) {
  const pid_t pid = terminal.child().pid();
  return harness::poll_for(
      [&] { return bytes_read(pid) >= before + static_cast<long>(count) && waits_for_ever(pid); },
      deadline, 1ms);
}

// Esc from a submenu, "Quit" in the main menu: exit code 0, the terminal's modes as they were.
void quit_from_a_submenu(Terminal& terminal) {
  terminal.press(escape);
  expect_menu(terminal, main_entries, 1);
  terminal.press(end + enter);
  const harness::Outcome outcome = terminal.wait_for_end(deadline);
  ASSERT_FALSE(outcome.timed_out);
  EXPECT_EQ(outcome.exit_code, 0) << outcome.description();
  EXPECT_TRUE(same_modes(terminal.modes_now(), terminal.modes_before()));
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

// Each key or report below must leave the highlight on "Edit": Enter then opens the Edit
// submenu, where a moved highlight would open another one (or end the program). Run as a shell
// runs it, so that a Ctrl+Z that stopped the program would show.
TEST(IgnoredKeys, ChangeNothing) {
  const std::vector<std::pair<const char*, std::string>> ignored = {
      {"letter", "f"},
      {"capital", "Q"},
      {"digit", "5"},
      {"tab", "\t"},
      {"space", " "},
      {"backspace", "\x7f"},
      {"ctrl z", "\x1a"},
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
      {"alt letter", "\033f"},
      // Alt as an Esc prefix with keys that have no PC Alt code, or whose code the menu ignores
      {"alt full stop", "\033."},
      {"alt comma", "\033,"},
      {"alt slash", "\033/"},
      {"alt space", "\033 "},
      {"alt bracket", "\033]"},
      {"alt apostrophe", "\033'"},
      {"alt exclamation mark", "\033!"},
      {"alt backslash", "\033\\"},
      {"alt grave", "\033`"},
      {"alt e acute", "\033\xc3\xa9"},
      {"ctrl alt a", "\033\x01"},
      {"shift tab", "\x1b[Z"},
      {"ctrl space", std::string("\0", 1)},
      // mouse clicks, press and release, as X10 (also beyond column 95) and SGR reports
      {"x10 click", "\x1b[M !!\x1b[M#!!"},
      {"x10 click far right", "\x1b[M \xf0\x30\x1b[M#\xf0\x30"},
      {"sgr click", "\x1b[<0;30;8M\x1b[<0;30;8m"},
      {"urxvt click", "\x1b[32;30;8M"},
      // focus, paste markers around pasted letters, replies to queries
      {"focus in and out", "\x1b[I\x1b[O"},
      {"paste", "\x1b[200~paste\x1b[201~"},
      {"cursor report", "\x1b[12;40R"},
      {"device attributes", "\x1b[?1;2c\x1b[>41;354;0c"},
      {"status report", "\x1b[0n"},
      {"mode report", "\x1b[?1;2$y"},
      {"window report", "\x1b[8;25;80t"},
      {"colour report", "\x1b]11;rgb:0000/0000/0000\x07\x1b]10;rgb:ffff/ffff/ffff\x1b\\"},
      {"setting report", "\x1bP1$r0m\x1b\\"},
      {"huge cursor report", "\x1b[99999999999999999999;1R"},
  };
  Terminal terminal(console_menu_in_a_job());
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

// Esc Esc and Esc Enter that arrive together, typed quickly or ahead, are two keys each: from
// a submenu back to the main menu and out of the program, or back and into the File submenu.
TEST(EscapeTogether, IsEscThenTheKey) {
  {
    Terminal terminal(console_menu());
    expect_menu(terminal, main_entries, 1);
    walk(terminal, {{down + enter, &edit_entries, 1}});
    terminal.press(escape + escape);
    const harness::Outcome outcome = terminal.wait_for_end(deadline);
    ASSERT_FALSE(outcome.timed_out) << "Esc Esc did not end the program" << terminal.dump();
    EXPECT_EQ(outcome.exit_code, 0) << outcome.description();
    EXPECT_TRUE(shows(terminal, main_entries, 0)) << terminal.dump();
  }
  Terminal terminal(console_menu());
  expect_menu(terminal, main_entries, 1);
  walk(terminal, {{down + enter, &edit_entries, 1}, {escape + enter, &file_entries, 1}});
  quit_from_a_submenu(terminal);
}

// A paste of digits after ESC [ is read once, byte by byte: its time grows with its length
// alone. The Enter behind it cuts the sequence short.
TEST(IgnoredKeys, LongPasteInAControlSequenceIsReadInBoundedTime) {
  Terminal terminal(console_menu());
  expect_menu(terminal, main_entries, 1);
  terminal.press(down);
  expect_menu(terminal, main_entries, 2);
  const auto start = harness::Clock::now();
  terminal.press("\x1b[" + std::string(1600 * 1000, '9') + enter);
  expect_menu(terminal, edit_entries, 1);
  const auto taken_for = harness::Clock::now() - start;
  EXPECT_LT(taken_for, 2s)
      << std::chrono::duration_cast<std::chrono::milliseconds>(taken_for).count() << " ms";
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

// Keys pressed before the menu is shown count, also behind a report the terminal sent before
// the program asked where the cursor stands.
TEST(TypedAhead, KeysPressedBeforeTheMenuIsShownCount) {
  for (const std::string& before : {std::string(), std::string("\x1b[99999999999999999999;1R")}) {
    SCOPED_TRACE(before.empty() ? "keys alone" : "behind a huge cursor report");
    Terminal terminal(console_menu(80, 25, "C.UTF-8", before + down + down));
    expect_menu(terminal, main_entries, 3);
  }
}

struct EscapeAhead {
  const char* name;
  std::vector<std::string> pieces;  // written one after the other
  bool wait_for_reading;            // until the program has read each piece before the next
};

void PrintTo(const EscapeAhead& ahead, std::ostream* out) {
  *out << ahead.name;
}

class EscapeAheads : public testing::TestWithParam<EscapeAhead> {};

// Esc in the File submenu typed ahead of Down: Esc, back in the main menu, then Down, however
// the bytes are split across reads. Only a lone Esc waits, for a short while after its last
// byte: the pieces must come within it, which a loaded machine may now and then miss.
TEST_P(EscapeAheads, AreEscThenTheKey) {
  for (int attempt = 1; attempt <= 5; ++attempt) {
    Terminal terminal(console_menu());
    expect_menu(terminal, main_entries, 1);
    terminal.press(enter);
    expect_menu(terminal, file_entries, 1);
    if (HasFailure()) return;
    const std::vector<std::string>& pieces = GetParam().pieces;
    const auto start = harness::Clock::now();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const long before = bytes_read(terminal.child().pid());
      terminal.press(pieces[i]);
      if (GetParam().wait_for_reading && i + 1 < pieces.size()) {
        const pid_t pid = terminal.child().pid();
        ASSERT_TRUE(harness::poll_for(
            [&] { return bytes_read(pid) >= before + static_cast<long>(pieces[i].size()); },
            deadline, 1ms))
            << "the program did not read " << i + 1 << ". piece";
      }
    }
    // The Esc wait is 100 ms from the program's read of the first piece, which came after
    // `start`.
    if (harness::Clock::now() - start >= 90ms) continue;
    expect_menu(terminal, main_entries, 2);
    terminal.press(enter);
    expect_menu(terminal, edit_entries, 1);
    return;
  }
  FAIL() << "the pieces never came within the Esc wait";
}

INSTANTIATE_TEST_SUITE_P(
    Splits, EscapeAheads,
    testing::Values(EscapeAhead{"esc_esc_bracket_b_in_one", {"\x1b\x1b[B"}, false},
                    EscapeAhead{"esc_esc_o_b_in_one", {"\x1b\x1bOB"}, false},
                    EscapeAhead{"esc_then_bracket_b", {"\x1b", "\x1b[B"}, false},
                    EscapeAhead{"esc_esc_then_bracket_b", {"\x1b\x1b", "[B"}, false},
                    EscapeAhead{"esc_then_o_b", {"\x1b", "\x1bOB"}, false},
                    EscapeAhead{"esc_esc_then_o_b", {"\x1b\x1b", "OB"}, false},
                    EscapeAhead{"esc_read_then_bracket_b", {"\x1b", "\x1b[B"}, true},
                    EscapeAhead{"esc_esc_read_then_bracket_b", {"\x1b\x1b", "[B"}, true},
                    EscapeAhead{"esc_esc_read_then_o_b", {"\x1b\x1b", "OB"}, true},
                    EscapeAhead{"esc_read_then_b", {"\x1b\x1b[", "B"}, true}),
    CaseName{});

// A lone Esc needs no key behind it, and waits for one only briefly; the fastest of three
// tells the wait from a loaded machine's delays.
TEST(LoneEsc, ActsWithinAShortWait) {
  Terminal terminal(console_menu());
  expect_menu(terminal, main_entries, 1);
  harness::Milliseconds fastest = 1h;
  for (int i = 0; i < 3 && !HasFailure(); ++i) {
    terminal.press(enter);
    expect_menu(terminal, file_entries, 1);
    const auto start = harness::Clock::now();
    terminal.press(escape);
    expect_menu(terminal, main_entries, 1);
    fastest = std::min(
        fastest, std::chrono::duration_cast<harness::Milliseconds>(harness::Clock::now() - start));
  }
  EXPECT_LT(fastest, 500ms) << fastest.count() << " ms";
}

TEST(LineDrawing, FrameShapesWithoutUtf8) {
  Terminal terminal(console_menu(80, 25, "C"));
  expect_menu(terminal, main_entries, 1);
  terminal.press(down);
  expect_menu(terminal, main_entries, 2);
}

// The smallest screen the menu fits: all of it, nothing wrapped (the whole screen is compared),
// and the keys work.
TEST(SmallestScreen, ShowsTheWholeMenuAndWorks) {
  Terminal terminal(console_menu(43, 24));
  expect_menu(terminal, main_entries, 1);
  terminal.press(down);
  expect_menu(terminal, main_entries, 2);
  terminal.press(up + enter);
  expect_menu(terminal, file_entries, 1);
  quit_from_a_submenu(terminal);
}

struct SmallScreen {
  int columns, rows;
};

void PrintTo(const SmallScreen& screen, std::ostream* out) {
  *out << screen.columns << "x" << screen.rows;
}

class TooSmallScreens : public testing::TestWithParam<SmallScreen> {};

// Smaller than the menu needs: a one-line notice in place of a clipped menu. The keys work
// behind it, and once the terminal is large enough the screen they led to appears.
TEST_P(TooSmallScreens, ShowTheNoticeUntilLargeEnough) {
  Terminal terminal(console_menu(GetParam().columns, GetParam().rows));
  expect_notice(terminal);
  // Down, Enter: the Edit submenu, which nothing on the screen shows yet.
  const long before = bytes_read(terminal.child().pid());
  terminal.press(down + enter);
  ASSERT_TRUE(taken(terminal, before, down.size() + enter.size()));
  while (terminal.collect(0ms)) {
  }
  EXPECT_TRUE(shows_rows(terminal, notice_screen(terminal.columns(), terminal.rows())))
      << terminal.dump();
  terminal.resize({80, 25});
  expect_menu(terminal, edit_entries, 1);
  quit_from_a_submenu(terminal);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TooSmallScreens,
                         testing::Values(SmallScreen{30, 10}, SmallScreen{42, 23},
                                         SmallScreen{43, 23}, SmallScreen{42, 24}),
                         [](const testing::TestParamInfo<SmallScreen>& info) {
                           return std::to_string(info.param.columns) + "x" +
                                  std::to_string(info.param.rows);
                         });

struct Resize {
  const char* name;
  std::vector<Step> steps;  // to the screen that is resized
};

void PrintTo(const Resize& resize, std::ostream* out) {
  *out << resize.name;
}

class Resizes : public testing::TestWithParam<Resize> {};

// Smaller than the menu, then larger than at first: the notice, then the whole screen as it was
// at the new size, nothing stale; the keys go on from where they were.
TEST_P(Resizes, PaintTheScreenAgainAtTheNewSize) {
  Terminal terminal(console_menu());
  expect_menu(terminal, main_entries, 1);
  walk(terminal, GetParam().steps);
  const Step& last = GetParam().steps.back();
  terminal.resize({40, 15});
  expect_notice(terminal);
  terminal.resize({100, 30});
  expect_menu(terminal, *last.menu, last.highlight);
  terminal.press(down);
  expect_menu(terminal, *last.menu, last.highlight + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, Resizes,
    testing::Values(Resize{"main_menu", {{home, &main_entries, 1}}},
                    Resize{"main_menu_on_options", {{down + down, &main_entries, 3}}},
                    Resize{"file_submenu_on_save",
                           {{enter, &file_entries, 1}, {down + down, &file_entries, 3}}}),
    CaseName{});

// Ctrl+L paints the screen again over whatever others drew on it, and changes nothing else.
TEST(RepaintKey, PaintsOverWhatOthersDrew) {
  Terminal terminal(console_menu());
  expect_menu(terminal, main_entries, 1);
  walk(terminal, {{down + enter, &edit_entries, 1}, {down, &edit_entries, 2}});
  terminal.draw(scrambled);
  terminal.press("\x0c");
  expect_menu(terminal, edit_entries, 2);
  terminal.press(down);
  expect_menu(terminal, edit_entries, 3);
}

struct Stop {
  const char* name;
  bool job_control;  // as a shell runs it; else the program leads its session
  int signal_number;
  bool stops;          // the kernel stops it
  bool terminal_back;  // while stopped, the terminal is as it was before the program
};

void PrintTo(const Stop& stop, std::ostream* out) {
  *out << stop.name;
}

class Stops : public testing::TestWithParam<Stop> {};

// Stopped from outside and continued: while stopped the shell has the terminal as it was (but
// for SIGSTOP, which the program cannot see); continued, the program's modes again and the
// whole screen painted over what others drew meanwhile; the keys go on where they were. The
// kernel never stops a session's leader: SIGTSTP then gives the terminal back only for a moment.
TEST_P(Stops, ContinueWithTheScreenPaintedAgain) {
  const Stop& stop = GetParam();
  Terminal terminal(stop.job_control ? console_menu_in_a_job() : console_menu());
  expect_menu(terminal, main_entries, 1);
  terminal.press(down);
  expect_menu(terminal, main_entries, 2);
  const termios program_modes = terminal.modes_now();
  const pid_t pid = terminal.child().pid();
  // Twice: the second stop finds the program as the first did.
  for (int highlight = 2; highlight <= 3 && !HasFailure(); ++highlight) {
    if (stop.stops) {
      terminal.signal(stop.signal_number);
      ASSERT_TRUE(harness::poll_for([&] { return process_state(pid) == 'T'; }, deadline, 1ms))
          << "not stopped";
      if (stop.terminal_back) {
        // The cursor at the start of the last row, so that the shell writes below the menu.
        EXPECT_TRUE(terminal.wait_for(
            [&] {
              return same_modes(terminal.modes_now(), terminal.modes_before()) &&
                     terminal.pen_has_default_colours() && terminal.cursor_visible() &&
                     terminal.cursor() == std::pair{1, 25};
            },
            deadline))
            << describe(terminal.modes_now()) << " instead of " << describe(terminal.modes_before())
            << terminal.dump();
        EXPECT_TRUE(shows_rows(terminal, screen_of(main_entries, 80, 25))) << terminal.dump();
      } else {
        EXPECT_TRUE(same_modes(terminal.modes_now(), program_modes));
      }
      terminal.draw(scrambled);
      terminal.signal(SIGCONT);
    } else {
      terminal.draw(scrambled);
      terminal.signal(stop.signal_number);
    }
    expect_menu(terminal, main_entries, highlight);
    EXPECT_TRUE(same_modes(terminal.modes_now(), program_modes)) << describe(terminal.modes_now());
    terminal.press(down);
    expect_menu(terminal, main_entries, highlight + 1);
    EXPECT_NE(process_state(pid), 'T');
  }
}

INSTANTIATE_TEST_SUITE_P(
    Signals, Stops,
    testing::Values(Stop{"sigtstp", true, SIGTSTP, true, true},
                    Stop{"sigttin", true, SIGTTIN, true, true},
                    Stop{"sigttou", true, SIGTTOU, true, true},
                    Stop{"sigstop", true, SIGSTOP, true, false},
                    Stop{"sigstop_session_leader", false, SIGSTOP, true, false},
                    Stop{"sigtstp_session_leader", false, SIGTSTP, false, false}),
    CaseName{});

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
  } else {
    // Ended by a signal: the menu as it was, the cursor at the start of the last row below it.
    EXPECT_TRUE(shows_rows(terminal, screen_of(main_entries, 80, 25))) << terminal.dump();
    EXPECT_EQ(terminal.cursor(), (std::pair{1, 25}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, Endings,
    testing::Values(Ending{"quit", end + enter, 0, 0, std::nullopt, true},
                    Ending{"esc", escape, 0, 0, std::nullopt, true},
                    Ending{"esc_after_a_submenu", enter + escape + down + up + escape, 0, 0,
                           std::nullopt, true},
                    Ending{"ctrl_c", "\x03", 0, std::nullopt, SIGINT, false},
                    Ending{"terminate", "", SIGTERM, std::nullopt, SIGTERM, false},
                    Ending{"hang_up", "", SIGHUP, std::nullopt, SIGHUP, false},
                    Ending{"user_signal", "", SIGUSR1, std::nullopt, SIGUSR1, false}),
    CaseName{});

// A fault signal sent by another process is no fault of the program: it ends the program as
// the system ends any process with it, no run-time error report appears, and the terminal is
// given back first.
TEST(SignalFromOutside, EndsTheProgramWithoutAReport) {
  // The default action of these signals writes a core file, which a test has no use for.
  const rlimit no_core{0, 0};
  ASSERT_EQ(::setrlimit(RLIMIT_CORE, &no_core), 0);
  for (int signal_number : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP}) {
    Terminal terminal(console_menu());
    expect_menu(terminal, main_entries, 1);
    terminal.signal(signal_number);
    const harness::Outcome outcome = terminal.wait_for_end(deadline);
    ASSERT_FALSE(outcome.timed_out) << "the program did not end" << terminal.dump();
    EXPECT_EQ(outcome.signal, signal_number) << outcome.description();
    for (int row = 1; row <= 25; ++row) {
      EXPECT_EQ(terminal.row(row).find("Runtime error"), std::string::npos) << terminal.dump();
    }
    EXPECT_TRUE(same_modes(terminal.modes_now(), terminal.modes_before()))
        << describe(terminal.modes_now()) << " instead of " << describe(terminal.modes_before());
    EXPECT_TRUE(terminal.pen_has_default_colours());
    EXPECT_TRUE(terminal.cursor_visible());
    EXPECT_EQ(terminal.cursor(), (std::pair{1, 25}));
  }
}

struct Redirection {
  const char* name;
  bool input_is_terminal;
  bool output_is_terminal;
  // Where standard error leads: a pipe of the test's when empty, else this file; closed when
  // this is "-".
  const char* errors = "";
  const char* terminal_type = "xterm";
};

void PrintTo(const Redirection& r, std::ostream* out) {
  *out << r.name;
}

class NoTerminal : public testing::TestWithParam<Redirection> {};

// Without a terminal, or on one that cannot place the cursor, the program says so in one line on
// standard error, if it can, and ends with 1 before painting anything.
TEST_P(NoTerminal, OneLineOnStandardErrorAndExitCode1) {
  const std::string errors = GetParam().errors;
  harness::Command command{transcript::command_line(CONSOLE_MENU)};
  command.input = GetParam().input_is_terminal ? harness::Stream::terminal()
                                               : harness::Stream::file("/dev/null");
  command.output =
      GetParam().output_is_terminal ? harness::Stream::terminal() : harness::Stream::pipe();
  command.errors = errors.empty()  ? harness::Stream::pipe()
                   : errors == "-" ? harness::Stream::closed()
                                   : harness::Stream::file(errors);
  command.environment["TERM"] = GetParam().terminal_type;
  command.name = harness::test_name("console_menu");
  const harness::Outcome outcome = harness::run(command, "", deadline);
  ASSERT_FALSE(outcome.timed_out);
  EXPECT_EQ(outcome.exit_code, 1) << outcome.description();
  // Nothing on standard output, nor on the terminal.
  EXPECT_EQ(outcome.output, "");
  if (errors.empty()) {
    EXPECT_NE(outcome.errors.find("terminal"), std::string::npos) << outcome.errors;
    EXPECT_EQ(outcome.errors.find('\n'), outcome.errors.size() - 1) << outcome.errors;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoTerminal,
    testing::Values(Redirection{"input_from_a_file", false, true},
                    Redirection{"output_to_a_pipe", true, false},
                    Redirection{"neither", false, false},
                    Redirection{"input_from_a_file_errors_closed", false, true, "-"},
                    Redirection{"input_from_a_file_errors_full", false, true, "/dev/full"},
                    Redirection{"output_to_a_pipe_errors_full", true, false, "/dev/full"},
                    // A terminal that shows control sequences as they are, as an editor's
                    // shell buffer does.
                    Redirection{"dumb_terminal", true, true, "", "dumb"}),
    CaseName{});

// A terminal that never says where its cursor stands: the menu comes after a short wait all the
// same. The fastest of three tells the wait from a loaded machine's delays.
TEST(SilentTerminal, MenuAfterAShortWait) {
  harness::Milliseconds fastest = 1h;
  for (int i = 0; i < 3 && !HasFailure(); ++i) {
    const auto start = harness::Clock::now();
    Terminal terminal(console_menu(), false);
    expect_menu(terminal, main_entries, 1);
    fastest = std::min(
        fastest, std::chrono::duration_cast<harness::Milliseconds>(harness::Clock::now() - start));
    terminal.press(down);
    expect_menu(terminal, main_entries, 2);
  }
  // The answer is waited for a quarter of a second.
  EXPECT_LT(fastest, 700ms) << fastest.count() << " ms";
}

}  // namespace
