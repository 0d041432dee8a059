// The Windows build's windowed programs under Wine on a virtual X server, driven by synthetic
// keys: menu_window's window and menus, and the message boxes of its failures.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "display.hpp"
#include "picture.hpp"
#include "process.hpp"
#include "run_time_report.hpp"

namespace {

using namespace std::chrono_literals;

// Whether a desktop process (explorer.exe) of this test's Wine prefix runs. One that a console
// test started without a display closes a second after its last program, and a window made
// meanwhile would find it and no display driver.
bool desktop_running() {
  const char* own = std::getenv("WINEPREFIX");
  const std::string prefix = std::string("WINEPREFIX=") + (own != nullptr ? own : "");
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string pid = entry.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    if (harness::read_file(entry.path() / "cmdline").value_or("").find("explorer.exe") ==
        std::string::npos)
      continue;
    const std::string environment = harness::read_file(entry.path() / "environ").value_or("");
    std::istringstream variables(environment);
    for (std::string variable; std::getline(variables, variable, '\0');) {
      if (variable == prefix) return true;
    }
  }
  return false;
}

// One virtual X server for every test: the first Wine process that needs a desktop starts it
// on the display it has.
class XServer : public ::testing::Environment {
 public:
  void SetUp() override {
    display = std::make_unique<harness::VirtualDisplay>(false);
    ASSERT_TRUE(display->ready()) << display->failure();
    ASSERT_TRUE(harness::poll_for([] { return !desktop_running(); }, 30s, 50ms))
        << "a desktop of this Wine prefix stays";
    // Windows that no window manager holds: a program ends as soon as its last one is gone.
    // Set from a process on this display, since the first Wine process that needs a desktop
    // starts it on its own display, or without one when it has none.
    harness::DisplayProgram setting(
        *display,
        {"setarch", "-R", "wine", "reg", "add", "HKCU\\Software\\Wine\\X11 Driver", "/v", "Managed",
         "/d", "N", "/f"},
        {{"WINEDEBUG", "-all"}});
    const harness::Outcome outcome = setting.wait(60s);
    ASSERT_EQ(outcome.exit_code, 0) << outcome.description() << ": " << outcome.errors;
    // reg's desktop has closed with reg (the runner waits for what a program leaves in its
    // process group). One desktop for all the tests from here, kept in use between them: one
    // that closes after each program and starts again for the next can be found on its way
    // out, without a display driver.
    harness::Command holder{{"setarch", "-R", "wine", HOLD_DESKTOP_EXE}};
    holder.environment = display->environment();
    holder.environment["WINEDEBUG"] = "-all";
    holder.errors = harness::Stream::file(display->folder() / "hold_desktop.log");
    holder.name = "hold_desktop.exe";
    desktop_holder = std::make_unique<harness::Child>(holder);
    ASSERT_TRUE(desktop_holder->await_output("holding", 60s))
        << desktop_holder->output() << desktop_holder->failure();
  }
  void TearDown() override {
    if (desktop_holder) desktop_holder->wait(30s);
    desktop_holder.reset();
    display.reset();
  }

  static inline std::unique_ptr<harness::VirtualDisplay> display;
  static inline std::unique_ptr<harness::Child> desktop_holder;
};

const auto* const x_server = ::testing::AddGlobalTestEnvironment(new XServer);

// Wine's windows are not handed to a window manager (the prefix is set so), and Wine gives the
// keyboard focus itself.
class WineDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(XServer::display && XServer::display->ready()) << "no X server";
  }

  // A Windows program under Wine on the display; `trace` names Wine's debug channels. Without
  // address-space randomization, which now and then takes an address Wine maps (see wine.sh).
  std::unique_ptr<harness::DisplayProgram> start(const std::string& program,
                                                 const std::string& trace = "-all") {
    return std::make_unique<harness::DisplayProgram>(
        display(), std::vector<std::string>{"setarch", "-R", "wine", program},
        harness::Environment{{"WINEDEBUG", trace},
                             {"WINEDLLOVERRIDES", "winedbg.exe=d;mscoree=;mshtml="}});
  }

  const harness::VirtualDisplay& display() const { return *XServer::display; }

  std::optional<std::string> xdotool(const std::vector<std::string>& arguments) const {
    return display().xdotool(arguments);
  }

  std::optional<std::string> window_named(const std::string& name) const {
    return display().window_named(name, 20s);
  }

  // Waits until `window` has the keyboard focus, asking for it while it has not.
  bool focus(const std::string& window) const {
    return harness::poll_for(
        [&] {
          const auto focused = xdotool({"getwindowfocus"});
          if (focused && harness::first_word(*focused) == window) return true;
          xdotool({"windowfocus", window});
          return false;
        },
        20s, 100ms);
  }
};

TEST_F(WineDesktop, MenuWindowOpensItsFirstPullDownWithAltVAndEndsWithAltF4) {
  const auto program = start(MENU_WINDOW_EXE);
  ASSERT_TRUE(program->started()) << program->errors();
  const std::optional<std::string> main_window = window_named("Tovra with Menu");
  ASSERT_TRUE(main_window) << "no window titled so: " << program->errors();
  ASSERT_TRUE(focus(*main_window)) << "the window never had the focus";

  ASSERT_TRUE(xdotool({"key", "alt+v"}));
  // The pull-down is a window of the program's own, under the bar's first entry.
  const auto pull_down = harness::poll_for(
      [&]() -> std::optional<std::string> {
        std::istringstream ids(
            xdotool({"search", "--onlyvisible", "--classname", "menu_window"}).value_or(""));
        for (std::string id; ids >> id;) {
          if (id != *main_window) return id;
        }
        return std::nullopt;
      },
      20s, 100ms);
  ASSERT_TRUE(pull_down) << "Alt+V opened no pull-down";
  const std::string geometry = xdotool({"getwindowgeometry", "--shell", *pull_down}).value_or("");
  std::smatch x;
  ASSERT_TRUE(std::regex_search(geometry, x, std::regex("X=(\\d+)"))) << geometry;
  EXPECT_LT(std::stoi(x[1]), 50) << "not the first entry's pull-down: " << geometry;

  ASSERT_TRUE(xdotool({"key", "Escape", "Escape", "alt+F4"}));
  const harness::Outcome outcome = program->wait(20s);
  EXPECT_EQ(outcome.code(), 0) << outcome.description() << ": " << outcome.errors;
}

// F10, a lone Alt, Right and Esc from a pull-down show the title that the keyboard is on, as
// user32 draws it; Esc from the bar leaves none. (A window destroyed by another X client has no
// case here: Windows lets no other process destroy a window, and Wine's X11 driver takes no
// note of it, so the program goes on without its window.)
TEST_F(WineDesktop, MenuWindowHighlightsTheKeyboardsTitle) {
#ifndef WINDOW_PIXELS
  GTEST_SKIP() << "built without window_pixels (Qt 6)";
#else
  const auto program = start(MENU_WINDOW_EXE);
  ASSERT_TRUE(program->started()) << program->errors();
  const std::optional<std::string> main_window = window_named("Tovra with Menu");
  ASSERT_TRUE(main_window) << "no window titled so: " << program->errors();
  ASSERT_TRUE(focus(*main_window)) << "the window never had the focus";
  const harness::WindowPictures pictures(display(), WINDOW_PIXELS);
  const std::optional<harness::Picture> idle = pictures.take(*main_window);
  ASSERT_TRUE(idle) << "window_pixels failed";

  ASSERT_TRUE(xdotool({"key", "F10"}));
  const harness::Picture first = pictures.other_than(*main_window, *idle, 20s);
  const harness::Box first_title = harness::difference(*idle, first);
  ASSERT_FALSE(first_title.empty()) << "F10: " << first_title;
  EXPECT_LT(first_title.bottom, idle->height / 8) << "F10, not in the bar: " << first_title;

  ASSERT_TRUE(xdotool({"key", "Right"}));
  const harness::Picture second = pictures.other_than(*main_window, first, 20s);
  const harness::Box second_title = harness::difference(*idle, second);
  EXPECT_GT(second_title.left, first_title.right) << "Right: " << second_title;

  ASSERT_TRUE(xdotool({"key", "Escape"}));
  EXPECT_TRUE(harness::alike(*idle, pictures.same_as(*main_window, *idle, 20s)));
  ASSERT_TRUE(xdotool({"key", "Alt_L"}));
  EXPECT_TRUE(harness::alike(first, pictures.same_as(*main_window, first, 20s)))
      << "a lone Alt: not as after F10";
  // Down opens the first pull-down, Esc closes it and leaves its title highlighted.
  ASSERT_TRUE(xdotool({"key", "Down", "Escape"}));
  EXPECT_TRUE(harness::alike(first, pictures.same_as(*main_window, first, 20s)))
      << "Esc from the pull-down";
  ASSERT_TRUE(xdotool({"key", "Escape"}));
  EXPECT_TRUE(harness::alike(*idle, pictures.same_as(*main_window, *idle, 20s)));

  ASSERT_TRUE(xdotool({"key", "alt+F4"}));
  const harness::Outcome outcome = program->wait(20s);
  EXPECT_EQ(outcome.code(), 0) << outcome.description() << ": " << outcome.errors;
#endif
}

struct FailureCase {
  const char* name;
  const char* program;
  std::string text;  // the box's text; empty for a run-time error report
  int exit_code;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
  *out << c.name;
}

// A text as Wine traces it, with its CR LF written out again.
std::string unescaped(const std::string& traced) {
  std::string text;
  for (std::size_t i = 0; i < traced.size(); ++i) {
    if (traced[i] == '\\' && i + 1 < traced.size() &&
        (traced[i + 1] == 'r' || traced[i + 1] == 'n')) {
      text += traced[++i] == 'r' ? '\r' : '\n';
    } else {
      text += traced[i];
    }
  }
  return text;
}

class FailureBoxes : public WineDesktop, public ::testing::WithParamInterface<FailureCase> {};

// One box captioned "Error" with the text, and the exit code once OK is pressed.
TEST_P(FailureBoxes, ShowOneErrorBox) {
  const auto program = start(GetParam().program, "trace+msgbox");
  ASSERT_TRUE(program->started()) << program->errors();
  const std::optional<std::string> box = window_named("Error");
  ASSERT_TRUE(box) << "no box captioned Error: " << program->errors();
  ASSERT_TRUE(focus(*box));
  ASSERT_TRUE(xdotool({"key", "Return"}));
  const harness::Outcome outcome = program->wait(20s);
  EXPECT_EQ(outcome.code(), GetParam().exit_code) << outcome.description();

  std::vector<std::string> texts;
  std::istringstream trace(outcome.errors);
  const std::regex shown("MSGBOX_OnInit L\"(.*)\"");
  for (std::string line; std::getline(trace, line);) {
    std::smatch text;
    if (std::regex_search(line, text, shown)) texts.push_back(unescaped(text[1]));
  }
  ASSERT_EQ(texts.size(), 1u) << outcome.errors;
  if (GetParam().text.empty()) {
    // The whole report: its line, the location again, the main routine's return, the empty line.
    EXPECT_EQ(harness::report_problem(texts.front(), GetParam().exit_code, 1), "") << texts.front();
  } else {
    EXPECT_EQ(texts.front(), GetParam().text);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailureBoxes,
    testing::Values(FailureCase{"register_failed", REGISTER_TAKEN_EXE, "Register failed", 0},
                    FailureCase{"run_time_error", WINDOWED_ERROR_EXE, "", 103}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

}  // namespace
