// console_menu.exe under Wine in a terminal: Wine's console draws its screen buffer on the
// terminal (a tmux pane here), which is read back row by row with its colours and cursor.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Runs a shell command; its standard output, or none when it failed.
std::optional<std::string> shell(const std::string& command) {
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string output;
  char data[4096];
  for (std::size_t count; (count = std::fread(data, 1, sizeof data, pipe)) > 0;) {
    output.append(data, count);
  }
  const int status = ::pclose(pipe);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return output;
}

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

const std::string program = quoted(WINE_SH) + " " + quoted(CONSOLE_MENU_EXE);

// The program in a tmux pane of its own server, which ends with the test.
class WineTerminal {
 public:
  explicit WineTerminal(const std::string& redirection = "")
      : folder_(fs::temp_directory_path() / ("console_menu_wine_" + std::to_string(::getpid()) +
                                             "_" + std::to_string(++count_))),
        tmux_("tmux -f /dev/null -L " + folder_.filename().string()) {
    fs::create_directories(folder_);
    const std::string status_file = (folder_ / "status").string();
    // The pane stays after the program so that its last screen can be read.
    const std::string command = "cd " + quoted(folder_.string()) + "; " + program + " " +
                                redirection + "; echo $? > status.new; mv status.new status;" +
                                " exec sleep 600";
    started_ = shell(tmux_ + " new-session -d -x 80 -y 25 " + quoted(command)).has_value();
  }
  ~WineTerminal() {
    shell(tmux_ + " kill-server 2>/dev/null");
    fs::remove_all(folder_);
  }
  WineTerminal(const WineTerminal&) = delete;
  WineTerminal& operator=(const WineTerminal&) = delete;

  bool started() const { return started_; }
  const fs::path& folder() const { return folder_; }

  // Bytes as a terminal sends them for keys, written as hexadecimal pairs.
  void press(const std::string& hex_bytes) { shell(tmux_ + " send-keys -H " + hex_bytes); }

  std::vector<std::string> rows() const {
    return lines_of(shell(tmux_ + " capture-pane -p").value_or(""));
  }
  // With the colour changes in SGR sequences.
  std::vector<std::string> styled_rows() const {
    return lines_of(shell(tmux_ + " capture-pane -p -e").value_or(""));
  }
  std::pair<int, int> cursor() const {
    std::istringstream in(shell(tmux_ + " display -p '#{cursor_x} #{cursor_y}'").value_or(""));
    int column = -1, row = -1;
    in >> column >> row;
    return {column + 1, row + 1};
  }
  std::optional<int> exit_code() const {
    std::ifstream in(folder_ / "status");
    int code = 0;
    if (in >> code) return code;
    return std::nullopt;
  }

 private:
  static inline int count_ = 0;
  fs::path folder_;
  std::string tmux_;
  bool started_ = false;
};

template <typename Probe>
bool wait_until(Probe probe, std::chrono::milliseconds deadline = 15s) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  while (!probe()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

using Menu = std::vector<std::string>;
const Menu main_entries = {"File", "Edit", "Options", "Help", "Quit"};
const Menu file_entries = {"New", "Open", "Save", "Back"};
const Menu edit_entries = {"Cut", "Copy", "Paste", "Back"};
const Menu help_entries = {"Help Content", "About", "Back"};

// The screen that shows `menu`, row by row: its frame from column 24 to 43, top edge in row 6.
std::vector<std::string> screen_of(const Menu& menu) {
  std::vector<std::string> screen(25);
  const std::string indent(23, ' ');
  std::string edge;
  for (int i = 1; i <= 18; ++i) edge += "─";
  screen[5] = indent + "┌" + edge + "┐";
  for (std::size_t k = 0; k < menu.size(); ++k) {
    screen[6 + k] = indent + "│" + menu[k] + std::string(18 - menu[k].size(), ' ') + "│";
  }
  screen[6 + menu.size()] = indent + "└" + edge + "┘";
  return screen;
}

bool has_grey_background(const std::string& styled) {
  return styled.find("[47m") != std::string::npos || styled.find(";47m") != std::string::npos;
}

// Whether the pane shows `menu` with entry `highlight` (0: none) on light grey, and the cursor
// on the frame's right side in its row.
bool shows(const WineTerminal& terminal, const Menu& menu, int highlight) {
  const std::vector<std::string> expected = screen_of(menu);
  const std::vector<std::string> rows = terminal.rows();
  const std::vector<std::string> styled = terminal.styled_rows();
  for (std::size_t row = 0; row < expected.size(); ++row) {
    const std::string actual = row < rows.size() ? trimmed(rows[row]) : "";
    if (actual != expected[row]) return false;
    const bool grey = row < styled.size() && has_grey_background(styled[row]);
    if (grey != (highlight != 0 && row == static_cast<std::size_t>(5 + highlight))) return false;
  }
  return highlight == 0 || terminal.cursor() == std::pair{43, 6 + highlight};
}

std::string dump(const WineTerminal& terminal) {
  std::string text = "\n";
  const std::vector<std::string> styled = terminal.styled_rows();
  for (std::size_t row = 0; row < styled.size(); ++row) {
    text += std::to_string(row + 1) + "|" + styled[row] + "\n";
  }
  const auto [column, row] = terminal.cursor();
  return text + "cursor column " + std::to_string(column) + " row " + std::to_string(row);
}

void expect_menu(const WineTerminal& terminal, const Menu& menu, int highlight) {
  EXPECT_TRUE(wait_until([&] { return shows(terminal, menu, highlight); }))
      << "expected entry " << highlight << " of " << menu.front() << "... highlighted"
      << dump(terminal);
}

// Keys as an xterm sends them, which Wine's console turns into key events.
const std::string up = "1b 5b 41", down = "1b 5b 42", right = "1b 5b 43", left = "1b 5b 44",
                  home = "1b 5b 48", end = "1b 5b 46", enter = "0d", escape = "1b";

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

class WineMenuWalk : public testing::TestWithParam<Walk> {};

TEST_P(WineMenuWalk, ShowsTheExpectedScreenAfterEachKey) {
  WineTerminal terminal;
  ASSERT_TRUE(terminal.started()) << "tmux is missing";
  expect_menu(terminal, main_entries, 1);
  for (const Step& step : GetParam().steps) {
    SCOPED_TRACE(step.keys);
    terminal.press(step.keys);
    expect_menu(terminal, *step.menu, step.highlight);
    if (HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, WineMenuWalk,
    testing::Values(
        Walk{"arrows_home_end",
             {{up, &main_entries, 5},
              {home, &main_entries, 1},
              {end, &main_entries, 5},
              {down, &main_entries, 1},
              {right, &main_entries, 2},
              {left, &main_entries, 1}}},
        // Shift leaves the arrows as they are; with Ctrl or Alt, and letters, function keys,
        // Tab and Page Up, nothing moves (checked by the arrow that follows each).
        Walk{"modifiers_and_other_keys",
             {{"1b 5b 31 3b 32 42", &main_entries, 2},
              {"1b 5b 31 3b 35 42 1b 5b 31 3b 33 41 1b 5b 31 3b 35 46 1b 5b 31 3b 33 48",
               &main_entries, 2},
              {"66 35 09 1b 4f 50 1b 5b 35 7e 1b 5b 33 7e " + down, &main_entries, 3},
              {"1b 5b 31 3b 32 41", &main_entries, 2}}},
        Walk{"edit_submenu_enter_repaints_and_esc_returns",
             {{down + " " + enter, &edit_entries, 1},
              {down + " " + down, &edit_entries, 3},
              {enter, &edit_entries, 1},
              {escape, &main_entries, 1}}},
        Walk{"help_submenu_back",
             {{up + " " + up + " " + enter, &help_entries, 1},
              {end + " " + enter, &main_entries, 1}}}),
    [](const testing::TestParamInfo<Walk>& info) { return info.param.name; });

struct Ending {
  const char* name;
  std::vector<Step> before;  // screens passed on the way
  std::string keys;          // pressed in the main menu
};

void PrintTo(const Ending& ending, std::ostream* out) {
  *out << ending.name;
}

class WineEndings : public testing::TestWithParam<Ending> {};

TEST_P(WineEndings, ExitCode0AndTheMenuStays) {
  WineTerminal terminal;
  ASSERT_TRUE(terminal.started()) << "tmux is missing";
  expect_menu(terminal, main_entries, 1);
  for (const Step& step : GetParam().before) {
    terminal.press(step.keys);
    expect_menu(terminal, *step.menu, step.highlight);
  }
  terminal.press(GetParam().keys);
  ASSERT_TRUE(wait_until([&] { return terminal.exit_code().has_value(); }))
      << "the program did not end" << dump(terminal);
  EXPECT_EQ(terminal.exit_code(), 0);
  EXPECT_TRUE(shows(terminal, main_entries, 0)) << dump(terminal);
  EXPECT_EQ(terminal.cursor(), (std::pair{1, 24})) << dump(terminal);
}

// Each key on its own: Wine's console reads Esc directly followed by Esc as one key.
INSTANTIATE_TEST_SUITE_P(
    Ways, WineEndings,
    testing::Values(Ending{"quit", {}, end + " " + enter}, Ending{"esc", {}, escape},
                    Ending{"esc_after_a_submenu",
                           {{enter, &file_entries, 1}, {escape, &main_entries, 1}},
                           escape}),
    [](const testing::TestParamInfo<Ending>& info) { return info.param.name; });

struct Redirection {
  const char* name;
  std::string redirection;  // of the program in the pane
};

void PrintTo(const Redirection& r, std::ostream* out) {
  *out << r.name;
}

class WineNoConsole : public testing::TestWithParam<Redirection> {};

TEST_P(WineNoConsole, OneLineOnStandardErrorAndExitCode1) {
  WineTerminal terminal(GetParam().redirection + " 2> errors");
  ASSERT_TRUE(terminal.started()) << "tmux is missing";
  ASSERT_TRUE(wait_until([&] { return terminal.exit_code().has_value(); })) << dump(terminal);
  EXPECT_EQ(terminal.exit_code(), 1);
  std::ifstream in(terminal.folder() / "errors", std::ios::binary);
  const std::string complaint{std::istreambuf_iterator<char>(in), {}};
  EXPECT_NE(complaint.find("No console"), std::string::npos) << complaint;
  EXPECT_EQ(complaint.find('\n'), complaint.size() - 1) << complaint;
  if (GetParam().redirection.find("> output") != std::string::npos) {
    EXPECT_EQ(fs::file_size(terminal.folder() / "output"), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, WineNoConsole,
                         testing::Values(Redirection{"input_from_a_file", "< /dev/null"},
                                         Redirection{"output_to_a_file", "> output"},
                                         Redirection{"neither", "< /dev/null > output"}),
                         [](const testing::TestParamInfo<Redirection>& info) {
                           return info.param.name;
                         });

}  // namespace
