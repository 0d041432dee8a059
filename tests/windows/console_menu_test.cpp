// console_menu.exe under Wine in a terminal: Wine's console draws its screen buffer on the
// terminal (a tmux pane here), which is read back row by row with its colours and cursor.

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "menu_screen.hpp"
#include "process.hpp"
#include "screen.hpp"
#include "test_name.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace harness::menu;
using harness::CellColours;

// Wine's console writes light grey on black as the terminal's default colours, and under Wine
// a key takes longer to show.
const Showing wine{harness::terminal_default, 15s};

// One cell of a captured pane: its character (UTF-8) and colours.
struct Cell {
  std::string text = " ";
  CellColours colours = harness::terminal_default;
};

// A pane's rows as tmux captures them with their colours (SGR sequences), cell by cell. The
// colours carry on from row to row, as on a terminal.
std::vector<std::vector<Cell>> cells_of(const std::string& captured) {
  std::vector<std::vector<Cell>> rows(1);
  CellColours pen = harness::terminal_default;
  for (std::size_t at = 0; at < captured.size();) {
    const unsigned char c = static_cast<unsigned char>(captured[at]);
    if (c == '\n') {
      rows.emplace_back();
      ++at;
    } else if (c == 0x1b && captured.compare(at, 2, "\x1b[") == 0) {
      const std::size_t final_byte = captured.find_first_of(
          "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~", at + 2);
      if (final_byte == std::string::npos) break;
      if (captured[final_byte] == 'm') {
        std::vector<int> codes;
        std::istringstream parameters(captured.substr(at + 2, final_byte - at - 2));
        for (std::string code; std::getline(parameters, code, ';');) {
          codes.push_back(code.empty() ? 0 : std::stoi(code));
        }
        if (codes.empty()) codes.push_back(0);
        for (std::size_t i = 0; i < codes.size(); ++i) {
          const int code = codes[i];
          if (code == 0) pen = harness::terminal_default;
          if (code >= 30 && code <= 37) pen.foreground = code - 30;
          if (code >= 40 && code <= 47) pen.background = code - 40;
          if (code >= 90 && code <= 97) pen.foreground = code - 90 + 8;
          if (code >= 100 && code <= 107) pen.background = code - 100 + 8;
          if (code == 39) pen.foreground = -1;
          if (code == 49) pen.background = -1;
          if ((code == 38 || code == 48) && i + 2 < codes.size() && codes[i + 1] == 5) {
            (code == 38 ? pen.foreground : pen.background) = codes[i + 2];
            i += 2;
          }
        }
      }
      at = final_byte + 1;
    } else {
      const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      rows.back().push_back({captured.substr(at, length), pen});
      at += length;
    }
  }
  return rows;
}

// console_menu.exe under Wine in a tmux pane. The tmux server is the test's child, run in the
// foreground, so that it ends with the test; it keeps the pane after the program so that the
// last screen can be read.
class WineTerminal : public harness::Screen {
 public:
  // `redirection`: of the program's standard streams; `in_front`: a Windows program that runs
  // console_menu.exe, whose path it gets, on its own console.
  explicit WineTerminal(const std::string& redirection = "", const std::string& in_front = "")
      : folder_(harness::new_folder("console_menu_wine")) {
    std::ofstream(folder_ / "tmux.conf") << "set -g remain-on-exit on\n"
                                         << "set -g remain-on-exit-format ''\n";
    harness::Command server{{"tmux", "-D", "-f", (folder_ / "tmux.conf").string()}};
    server.environment = environment();
    server.input = harness::Stream::file("/dev/null");
    server.output = server.errors = harness::Stream::file(folder_ / "tmux.log");
    server.name = harness::test_name("tmux server");
    server_ = std::make_unique<harness::Child>(server);
    // A client finding no server would start one of its own, which would not end with the test.
    const fs::path socket = folder_ / ("tmux-" + std::to_string(::getuid())) / "default";
    if (!server_->started() || !harness::poll_for([&] { return fs::exists(socket); }, 15s)) return;
    // The status goes to a file: tmux does not always learn it in time.
    std::string menu = CONSOLE_MENU_EXE;
    if (!in_front.empty()) {
      // Wine's drive Z: is the root of the file system.
      std::replace(menu.begin(), menu.end(), '/', '\\');
      menu = in_front + "' 'Z:" + menu;
    }
    const std::string program = "'" + std::string(WINE_SH) + "' '" + menu + "' " + redirection +
                                "; echo $? > status.new; mv status.new status";
    started_ = tmux({"new-session", "-d", "-x", "80", "-y", "25", "-c", folder_.string(), program})
                   .has_value();
  }
  ~WineTerminal() override {
    // The pane's program is in a session of its own, out of the server's process group. The
    // server's end hangs up its terminal, as closing a terminal window would; what does not end
    // then is killed.
    const std::string pane = tmux({"display", "-p", "#{pane_pid}"}).value_or("");
    const pid_t group = pane.empty() ? 0 : std::stoi(pane);
    tmux({"kill-server"});
    server_->wait(5s);
    if (group > 0 &&
        !harness::poll_for([&] { return !harness::group_is_running(group); }, 10s, 20ms)) {
      ::kill(-group, SIGKILL);
    }
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  WineTerminal(const WineTerminal&) = delete;
  WineTerminal& operator=(const WineTerminal&) = delete;

  bool started() const { return started_; }
  const fs::path& folder() const { return folder_; }

  int columns() const override { return 80; }
  int rows() const override { return 25; }
  std::string row(int row) const override {
    std::string text;
    if (row - 1 < static_cast<int>(cells_.size())) {
      for (const Cell& cell : cells_[static_cast<std::size_t>(row - 1)]) text += cell.text;
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  CellColours colours(int column, int row) const override {
    if (row - 1 >= static_cast<int>(cells_.size())) return harness::terminal_default;
    const auto& cells = cells_[static_cast<std::size_t>(row - 1)];
    if (column - 1 >= static_cast<int>(cells.size())) return harness::terminal_default;
    return cells[static_cast<std::size_t>(column - 1)].colours;
  }
  std::pair<int, int> cursor() const override { return cursor_; }
  // Bytes as a terminal sends them for keys, which Wine's console turns into key events.
  void press(const std::string& keys) override {
    std::vector<std::string> arguments = {"send-keys", "-H"};
    for (unsigned char c : keys) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02x", c);
      arguments.push_back(hex);
    }
    tmux(arguments);
  }
  // tmux tells of no change: the pane is captured again until it shows.
  bool wait_for(const std::function<bool()>& shows, harness::Milliseconds deadline) override {
    return harness::poll_for(
        [&] {
          capture();
          return shows();
        },
        deadline);
  }

  void capture() {
    cells_ = cells_of(tmux({"capture-pane", "-p", "-e"}).value_or(""));
    std::istringstream in(tmux({"display", "-p", "#{cursor_x} #{cursor_y}"}).value_or(""));
    int column = -1, row = -1;
    in >> column >> row;
    cursor_ = {column + 1, row + 1};
  }

  // The program's exit status, once it has ended.
  std::optional<int> exit_code() const {
    std::ifstream in(folder_ / "status");
    int code = 0;
    if (in >> code) return code;
    return std::nullopt;
  }

 private:
  // The server's socket in the folder, and no outer tmux.
  harness::Environment environment() const {
    return {{"TMUX_TMPDIR", folder_.string()}, {"TMUX", std::nullopt}};
  }

  // Runs a tmux client against the server; its output, or none when it failed.
  std::optional<std::string> tmux(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), "tmux");
    harness::Command client{arguments};
    client.environment = environment();
    client.input = harness::Stream::file("/dev/null");
    client.errors = harness::Stream::pipe();
    client.name = harness::test_name("tmux " + arguments[1]);
    const harness::Outcome outcome = harness::run(client, "", 10s);
    if (outcome.exit_code != 0) return std::nullopt;
    return outcome.output;
  }

  fs::path folder_;
  std::unique_ptr<harness::Child> server_;
  bool started_ = false;
  std::vector<std::vector<Cell>> cells_;
  std::pair<int, int> cursor_{0, 0};
};

class WineMenuWalk : public testing::TestWithParam<Walk> {};

TEST_P(WineMenuWalk, ShowsTheExpectedScreenAfterEachKey) {
  WineTerminal terminal;
  ASSERT_TRUE(terminal.started()) << "tmux did not start";
  expect_menu(terminal, main_entries, 1, wine);
  walk(terminal, GetParam().steps, wine);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, WineMenuWalk,
    testing::Values(
        Walk{"arrows_home_end", arrows_home_and_end},
        // Shift leaves the arrows as they are; with Ctrl or Alt, and letters, function keys,
        // Tab and Page Up, nothing moves (checked by the arrow that follows each).
        Walk{"modifiers_and_other_keys",
             {{"\x1b[1;2B", &main_entries, 2},
              {"\x1b[1;5B\x1b[1;3A\x1b[1;5F\x1b[1;3H", &main_entries, 2},
              {"f5\t\x1bOP\x1b[5~\x1b[3~" + down, &main_entries, 3},
              {"\x1b[1;2A", &main_entries, 2}}},
        Walk{"edit_submenu_enter_repaints_and_esc_returns",
             {{down + enter, &edit_entries, 1},
              {down + down, &edit_entries, 3},
              {enter, &edit_entries, 1},
              {escape, &main_entries, 1}}},
        Walk{"help_submenu_back",
             {{up + up + enter, &help_entries, 1}, {end + enter, &main_entries, 1}}}),
    CaseName{});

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
  ASSERT_TRUE(terminal.started()) << "tmux did not start";
  expect_menu(terminal, main_entries, 1, wine);
  walk(terminal, GetParam().before, wine);
  terminal.press(GetParam().keys);
  ASSERT_TRUE(harness::poll_for([&] { return terminal.exit_code().has_value(); }, 15s))
      << "the program did not end" << terminal.dump();
  EXPECT_EQ(terminal.exit_code(), 0);
  terminal.capture();
  EXPECT_TRUE(shows(terminal, main_entries, 0, wine)) << terminal.dump();
  EXPECT_EQ(terminal.cursor(), (std::pair{1, 24})) << terminal.dump();
}

// Each key on its own: Wine's console reads Esc directly followed by Esc as one key.
INSTANTIATE_TEST_SUITE_P(Ways, WineEndings,
                         testing::Values(Ending{"quit", {}, end + enter}, Ending{"esc", {}, escape},
                                         Ending{"esc_after_a_submenu",
                                                {{enter, &file_entries, 1},
                                                 {escape, &main_entries, 1}},
                                                escape}),
                         CaseName{});

// Another program on the console makes its buffer larger: the console reports the change, and
// the program paints its screen again over what that program wrote meanwhile. (A resize of the
// terminal around it does not reach the console's buffer under Wine.)
TEST(WineBufferSize, ChangeRepaintsTheScreen) {
  WineTerminal terminal("", RESIZE_CONSOLE_EXE);
  ASSERT_TRUE(terminal.started()) << "tmux did not start";
  expect_menu(terminal, main_entries, 1, wine);
  walk(terminal, {{down, &main_entries, 2}}, wine);
  std::ofstream(terminal.folder() / "scribble").put('\n');
  ASSERT_TRUE(terminal.wait_for([&] { return terminal.row(7).find("XXXX") != std::string::npos; },
                                wine.deadline))
      << "nothing written over the screen" << terminal.dump();
  std::ofstream(terminal.folder() / "resize").put('\n');
  expect_menu(terminal, main_entries, 2, wine);
  walk(terminal, {{down, &main_entries, 3}}, wine);
}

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
  ASSERT_TRUE(terminal.started()) << "tmux did not start";
  ASSERT_TRUE(harness::poll_for([&] { return terminal.exit_code().has_value(); }, 15s))
      << terminal.dump();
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
                         CaseName{});

}  // namespace
