// console_menu on a pseudo-terminal: what its output shows in a terminal emulator, key by key.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
constexpr auto deadline = 5s;

std::string utf8(std::uint32_t code) {
  std::string out;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// A colour as the emulator holds it: a palette index, or -1 for the terminal's default.
struct CellColours {
  int foreground;
  int background;
  bool operator==(const CellColours&) const = default;
};

constexpr CellColours normal{7, 0};
constexpr CellColours highlighted{0, 7};
constexpr CellColours terminal_default{-1, -1};

int colour_index(const VTermColor& colour, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
    return -1;
  }
  return VTERM_COLOR_IS_INDEXED(&colour) ? colour.indexed.idx : -2;
}

std::string describe(const termios& modes) {
  return "iflag " + std::to_string(modes.c_iflag) + " oflag " + std::to_string(modes.c_oflag) +
         " cflag " + std::to_string(modes.c_cflag) + " lflag " + std::to_string(modes.c_lflag);
}

bool same_modes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// The program on the slave side of a pseudo-terminal whose master feeds libvterm.
class Terminal {
 public:
  Terminal(int columns, int rows, const char* locale = "C.UTF-8", std::string typed_ahead = {})
      : columns_(columns), rows_(rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
      ADD_FAILURE() << "openpty: " << std::strerror(errno);
      return;
    }
    ::tcgetattr(slave_, &modes_before_);
    // Keys typed before the program has started wait in the terminal.
    if (!typed_ahead.empty()) press(typed_ahead);
    const std::string locale_setting = std::string("LC_ALL=") + locale;
    child_ = ::fork();
    if (child_ == 0) {
      ::close(master_);
      ::login_tty(slave_);
      char* environment[] = {const_cast<char*>("TERM=xterm"),
                             const_cast<char*>(locale_setting.c_str()), nullptr};
      ::execle(CONSOLE_MENU, CONSOLE_MENU, static_cast<char*>(nullptr), environment);
      ::_exit(127);
    }
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    vterm_ = vterm_new(rows, columns);
    vterm_set_utf8(vterm_, 1);
    // The terminal's answers (the cursor position report) go back to the program.
    vterm_output_set_callback(
        vterm_,
        [](const char* data, std::size_t size, void* self) {
          static_cast<Terminal*>(self)->press(std::string(data, size));
        },
        this);
    screen_ = vterm_obtain_screen(vterm_);
    callbacks_.settermprop = [](VTermProp property, VTermValue* value, void* self) {
      if (property == VTERM_PROP_CURSORVISIBLE) {
        static_cast<Terminal*>(self)->cursor_visible_ = value->boolean != 0;
      }
      return 1;
    };
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
  }

  ~Terminal() {
    if (child_ > 0 && !status_) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
    if (vterm_ != nullptr) vterm_free(vterm_);
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
  }

  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void press(const std::string& keys) {
    std::size_t done = 0;
    while (done < keys.size()) {
      const ssize_t count = ::write(master_, keys.data() + done, keys.size() - done);
      if (count > 0) done += static_cast<std::size_t>(count);
    }
  }

  void signal(int signal_number) { ::kill(child_, signal_number); }

  // Feeds the emulator what the program has written, waiting up to `wait` for some.
  void pump(std::chrono::milliseconds wait) {
    pollfd ready{master_, POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(wait.count())) <= 0) return;
    char data[4096];
    for (;;) {
      const ssize_t count = ::read(master_, data, sizeof data);
      if (count <= 0) return;
      vterm_input_write(vterm_, data, static_cast<std::size_t>(count));
    }
  }

  // Pumps until the screen satisfies `shows` or the deadline passes.
  bool wait_for(const std::function<bool()>& shows) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (!shows()) {
      if (std::chrono::steady_clock::now() > until) return false;
      pump(20ms);
    }
    return true;
  }

  // The wait status once the program has ended, with everything it wrote shown.
  std::optional<int> wait_for_end() {
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (!status_) {
      int status = 0;
      if (::waitpid(child_, &status, WNOHANG) == child_) {
        status_ = status;
      } else if (std::chrono::steady_clock::now() > until) {
        return std::nullopt;
      }
      pump(10ms);
    }
    pump(0ms);
    return status_;
  }

  std::string row(int row) const {
    std::string text;
    for (int column = 1; column <= columns_; ++column) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(screen_, {row - 1, column - 1}, &cell);
      text += cell.chars[0] == 0 ? " " : utf8(cell.chars[0]);
    }
    return trimmed(text);
  }

  CellColours colours(int column, int row) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, {row - 1, column - 1}, &cell);
    return {colour_index(cell.fg, true), colour_index(cell.bg, false)};
  }

  std::pair<int, int> cursor() const {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
    return {position.col + 1, position.row + 1};
  }

  bool pen_has_default_colours() const {
    VTermValue foreground{}, background{};
    vterm_state_get_penattr(vterm_obtain_state(vterm_), VTERM_ATTR_FOREGROUND, &foreground);
    vterm_state_get_penattr(vterm_obtain_state(vterm_), VTERM_ATTR_BACKGROUND, &background);
    return VTERM_COLOR_IS_DEFAULT_FG(&foreground.color) &&
           VTERM_COLOR_IS_DEFAULT_BG(&background.color);
  }

  bool cursor_visible() const { return cursor_visible_; }

  termios modes_now() const {
    termios modes{};
    ::tcgetattr(slave_, &modes);
    return modes;
  }
  const termios& modes_before() const { return modes_before_; }

  std::string dump() const {
    std::string text = "\n";
    for (int r = 1; r <= rows_; ++r) text += std::to_string(r) + "|" + row(r) + "\n";
    const auto [column, row] = cursor();
    return text + "cursor column " + std::to_string(column) + " row " + std::to_string(row);
  }

  int columns() const { return columns_; }
  int rows() const { return rows_; }

 private:
  int columns_;
  int rows_;
  int master_ = -1;
  int slave_ = -1;
  pid_t child_ = -1;
  std::optional<int> status_;
  termios modes_before_{};
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks callbacks_{};
  bool cursor_visible_ = true;
};

// Test names from the cases' own names.
struct CaseName {
  template <class Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const {
    return info.param.name;
  }
};

using Menu = std::vector<std::string>;
const Menu main_entries = {"File", "Edit", "Options", "Help", "Quit"};
const Menu file_entries = {"New", "Open", "Save", "Back"};
const Menu edit_entries = {"Cut", "Copy", "Paste", "Back"};
const Menu options_entries = {"Settins", "Options", "Back"};
const Menu help_entries = {"Help Content", "About", "Back"};

// The whole screen, row by row, that shows `menu`: the frame from column 24 to 43 with its top
// in row 6, the entries from column 25, every other cell blank; cut to the terminal's size.
std::vector<std::string> screen_of(const Menu& menu, int columns, int rows) {
  std::vector<std::string> screen(static_cast<std::size_t>(rows));
  const std::string indent(23, ' ');
  std::string edge;
  for (int i = 1; i <= 18; ++i) edge += "─";
  std::vector<std::string> lines = {indent + "┌" + edge + "┐"};
  for (const std::string& name : menu) {
    lines.push_back(indent + "│" + name + std::string(18 - name.size(), ' ') + "│");
  }
  lines.push_back(indent + "└" + edge + "┘");
  for (std::size_t k = 0; k < lines.size() && 5 + k < screen.size(); ++k) {
    // Cut to `columns` characters, counting each frame shape as one.
    std::string cut;
    int shown = 0;
    for (std::size_t at = 0; at < lines[k].size() && shown < columns; ++shown) {
      const std::size_t length = static_cast<unsigned char>(lines[k][at]) < 0x80 ? 1 : 3;
      cut += lines[k].substr(at, length);
      at += length;
    }
    screen[5 + k] = trimmed(cut);
  }
  return screen;
}

// Whether the terminal shows `menu` with entry `highlight` (1-based; 0: none) black on light
// grey and the others light grey on black, and the cursor on the frame's right side in the
// highlighted row.
bool shows(const Terminal& terminal, const Menu& menu, int highlight) {
  const std::vector<std::string> expected = screen_of(menu, terminal.columns(), terminal.rows());
  for (int row = 1; row <= terminal.rows(); ++row) {
    if (terminal.row(row) != expected[static_cast<std::size_t>(row - 1)]) return false;
  }
  const int last_column = std::min(42, terminal.columns());
  for (int k = 1; k <= static_cast<int>(menu.size()) && 6 + k <= terminal.rows(); ++k) {
    for (int column = 25; column <= last_column; ++column) {
      if (terminal.colours(column, 6 + k) != (k == highlight ? highlighted : normal)) {
        return false;
      }
    }
  }
  if (highlight == 0) return true;
  return terminal.cursor() == std::pair{std::min(43, terminal.columns()), 6 + highlight};
}

void expect_menu(Terminal& terminal, const Menu& menu, int highlight) {
  EXPECT_TRUE(terminal.wait_for([&] { return shows(terminal, menu, highlight); }))
      << "expected entry " << highlight << " of " << menu.front() << "... highlighted"
      << terminal.dump();
}

// Keys as an xterm sends them.
const std::string up = "\x1b[A", down = "\x1b[B", right = "\x1b[C", left = "\x1b[D";
const std::string home = "\x1b[H", end = "\x1b[F", enter = "\r", escape = "\x1b";

struct Step {
  std::string keys;
  const Menu* menu;
  int highlight;
};

struct Walk {
  const char* name;
  std::vector<Step> steps;
};

void PrintTo(const Walk& walk, std::ostream* out) {
  *out << walk.name;
}

class MenuWalk : public testing::TestWithParam<Walk> {};

TEST_P(MenuWalk, ShowsTheExpectedScreenAfterEachKey) {
  Terminal terminal(80, 25);
  expect_menu(terminal, main_entries, 1);
  for (const Step& step : GetParam().steps) {
    SCOPED_TRACE(testing::PrintToString(step.keys));
    terminal.press(step.keys);
    expect_menu(terminal, *step.menu, step.highlight);
    if (HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, MenuWalk,
                         testing::Values(Walk{"up_wraps_to_quit_end_home",
                                              {{up, &main_entries, 5},
                                               {home, &main_entries, 1},
                                               {end, &main_entries, 5},
                                               {down, &main_entries, 1},
                                               {right, &main_entries, 2},
                                               {left, &main_entries, 1}}},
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
  Terminal terminal(80, 25);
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
  Terminal terminal(80, 25);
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
  Terminal terminal(80, 25, "C.UTF-8", down + down);
  expect_menu(terminal, main_entries, 3);
}

TEST(LineDrawing, FrameShapesWithoutUtf8) {
  Terminal terminal(80, 25, "C");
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
  Terminal terminal(GetParam().columns, GetParam().rows);
  expect_menu(terminal, main_entries, 1);
  terminal.press(down);
  expect_menu(terminal, main_entries, 2);
  terminal.press(up + enter);
  expect_menu(terminal, file_entries, 1);
  terminal.press(escape);
  expect_menu(terminal, main_entries, 1);
  terminal.press(end + enter);
  const std::optional<int> status = terminal.wait_for_end();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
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
  Terminal terminal(80, 25);
  expect_menu(terminal, main_entries, 1);
  if (ending.signal_number != 0) {
    terminal.signal(ending.signal_number);
  } else {
    terminal.press(ending.keys);
  }
  const std::optional<int> status = terminal.wait_for_end();
  ASSERT_TRUE(status.has_value()) << "the program did not end" << terminal.dump();
  if (ending.exit_code) {
    ASSERT_TRUE(WIFEXITED(*status)) << *status;
    EXPECT_EQ(WEXITSTATUS(*status), *ending.exit_code);
  }
  if (ending.killed_by) {
    ASSERT_TRUE(WIFSIGNALED(*status)) << *status;
    EXPECT_EQ(WTERMSIG(*status), *ending.killed_by);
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
    Terminal terminal(80, 25);
    expect_menu(terminal, main_entries, 1);
    terminal.signal(signal_number);
    const std::optional<int> status = terminal.wait_for_end();
    ASSERT_TRUE(status.has_value()) << "the program did not end" << terminal.dump();
    ASSERT_TRUE(WIFSIGNALED(*status)) << *status;
    EXPECT_EQ(WTERMSIG(*status), signal_number);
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
  int master = -1, slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  int output[2], error[2];
  ASSERT_EQ(::pipe(output), 0);
  ASSERT_EQ(::pipe(error), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    const int none = ::open("/dev/null", O_RDONLY);
    ::dup2(GetParam().input_is_terminal ? slave : none, 0);
    ::dup2(GetParam().output_is_terminal ? slave : output[1], 1);
    ::dup2(error[1], 2);
    ::execl(CONSOLE_MENU, CONSOLE_MENU, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(output[1]);
  ::close(error[1]);
  auto read_all = [](int fd) {
    std::string text;
    char data[512];
    for (ssize_t count; (count = ::read(fd, data, sizeof data)) > 0;) text.append(data, count);
    ::close(fd);
    return text;
  };
  const std::string printed = read_all(output[0]);
  const std::string complaint = read_all(error[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(master);
  ::close(slave);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(printed, "");
  EXPECT_NE(complaint.find("terminal"), std::string::npos) << complaint;
  EXPECT_EQ(complaint.find('\n'), complaint.size() - 1) << complaint;
}

INSTANTIATE_TEST_SUITE_P(Cases, NoTerminal,
                         testing::Values(Redirection{"input_from_a_file", false, true},
                                         Redirection{"output_to_a_pipe", true, false},
                                         Redirection{"neither", false, false}),
                         CaseName{});

}  // namespace
