// The real menu_window executable: on a virtual X server with a window manager, driven by
// synthetic keys, and with no display at all.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "display.hpp"
#include "picture.hpp"
#include "process.hpp"
#include "test_name.hpp"

namespace {

using namespace std::chrono_literals;
using harness::alike;
using harness::Box;
using harness::difference;
using harness::DisplayProgram;
using harness::Environment;
using harness::Picture;
using harness::poll_for;

struct NoDisplayCase {
  std::string name;
  Environment environment;
};

void PrintTo(const NoDisplayCase& c, std::ostream* out) {
  *out << c.name;
}

class NoDisplay : public ::testing::TestWithParam<NoDisplayCase> {};

// Not the toolkit's abort: one line that says so, and an exit code of the program's own.
TEST_P(NoDisplay, OneLineAndNonZeroExit) {
  harness::Command command{{MENU_WINDOW}};
  command.environment = GetParam().environment;
  command.input = harness::Stream::file("/dev/null");
  command.errors = harness::Stream::pipe();
  command.name = harness::test_name("menu_window");
  const harness::Outcome outcome = harness::run(command, "", 20s);
  ASSERT_FALSE(outcome.timed_out) << "still running";
  ASSERT_TRUE(outcome.exit_code.has_value()) << outcome.description();
  EXPECT_NE(*outcome.exit_code, 0);
  const std::string& errors = outcome.errors;
  EXPECT_EQ(errors.rfind("menu_window: cannot open a display", 0), 0u) << errors;
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  EXPECT_EQ(errors.back(), '\n');
}

INSTANTIATE_TEST_SUITE_P(Cases, NoDisplay,
                         ::testing::Values(NoDisplayCase{"NothingSet",
                                                         {{"DISPLAY", std::nullopt},
                                                          {"WAYLAND_DISPLAY", std::nullopt},
                                                          {"QT_QPA_PLATFORM", std::nullopt}}},
                                           NoDisplayCase{"NoServerThere",
                                                         {{"DISPLAY", ":4093"},
                                                          {"WAYLAND_DISPLAY", std::nullopt},
                                                          {"QT_QPA_PLATFORM", "xcb"}}}),
                         [](const ::testing::TestParamInfo<NoDisplayCase>& info) {
                           return info.param.name;
                         });

// A virtual X server with a window manager: without one nothing has the keyboard focus and
// Alt+F4 closes nothing.
class Desktop : public ::testing::Test {
 protected:
  void SetUp() override {
    display_ = std::make_unique<harness::VirtualDisplay>(true);
    ASSERT_TRUE(display_->ready()) << display_->failure();
  }

  std::optional<std::string> xdotool(const std::vector<std::string>& arguments) const {
    return display_->xdotool(arguments);
  }

  struct Geometry {
    std::string window;
    int x = 0;
    int height = 0;
  };

  std::optional<Geometry> geometry(const std::string& window) const {
    const std::optional<std::string> shell = xdotool({"getwindowgeometry", "--shell", window});
    if (!shell) return std::nullopt;
    std::map<std::string, std::string> values;
    std::istringstream lines(*shell);
    for (std::string line; std::getline(lines, line);) {
      const auto equals = line.find('=');
      if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    if (!values.contains("X") || !values.contains("HEIGHT")) return std::nullopt;
    return Geometry{window, std::stoi(values["X"]), std::stoi(values["HEIGHT"])};
  }

  // The visible windows of the program other than `main_window`: its open pull-downs.
  std::vector<Geometry> pull_downs(const std::string& main_window) const {
    std::vector<Geometry> result;
    const std::optional<std::string> found =
        xdotool({"search", "--onlyvisible", "--classname", "menu_window"});
    std::istringstream ids(found.value_or(""));
    for (std::string id; ids >> id;) {
      if (id == main_window) continue;
      if (std::optional<Geometry> g = geometry(id)) result.push_back(*g);
    }
    return result;
  }

  // The window titled "Tovra with Menu", once it has the keyboard focus.
  std::optional<std::string> focused_main_window(const DisplayProgram& program) const {
    const std::optional<std::string> main_window = display_->window_named("Tovra with Menu", 15s);
    EXPECT_TRUE(main_window.has_value())
        << "no window titled so; program said: " << program.errors();
    if (!main_window) return std::nullopt;
    // The window manager gives the new window the focus; asking again covers a slow start.
    const auto focused = poll_for(
        [&]() -> std::optional<std::string> {
          const std::optional<std::string> active = xdotool({"getactivewindow"});
          if (active && harness::first_word(*active) == *main_window) return active;
          xdotool({"windowactivate", *main_window});
          return std::nullopt;
        },
        15s, 100ms);
    EXPECT_TRUE(focused.has_value()) << "the window never had the focus";
    if (!focused) return std::nullopt;
    return main_window;
  }

  // The one open pull-down (other than `other`), once it takes the keys: a pull-down shows
  // before it has taken the keyboard, and a key typed in between goes to the main window.
  std::optional<Geometry> open_pull_down(const std::string& main_window,
                                         const std::string& other = "") const {
    const std::optional<Geometry> open = poll_for(
        [&]() -> std::optional<Geometry> {
          const std::vector<Geometry> found = pull_downs(main_window);
          if (found.size() == 1 && found.front().window != other) return found.front();
          return std::nullopt;
        },
        15s, 100ms);
    if (!open) return std::nullopt;
    const bool takes_keys =
        poll_for([&] { return display_->client({KEYBOARD_GRABBED}).has_value(); }, 15s, 50ms);
    EXPECT_TRUE(takes_keys) << "the pull-down never took the keyboard";
    return open;
  }

  // Alt+V, Alt held until the pull-down it opens (other than `other`) takes the keys. A key
  // sequence typed at once can let Alt go while the toolkit moves from one pull-down to the
  // next, and the main window then takes that for a lone Alt, which leaves the bar.
  std::optional<Geometry> alt_v(const std::string& main_window,
                                const std::string& other = "") const {
    if (!xdotool({"keydown", "Alt_L"}) || !xdotool({"key", "v"})) return std::nullopt;
    std::optional<Geometry> opened = open_pull_down(main_window, other);
    EXPECT_TRUE(xdotool({"keyup", "Alt_L"}));
    return opened;
  }

  // The program's visible windows other than `main_window`, with where they are.
  std::string open_windows(const std::string& main_window) const {
    std::ostringstream out;
    for (const Geometry& g : pull_downs(main_window)) out << g.window << " at " << g.x << ", ";
    return out.str();
  }

  bool no_pull_down(const std::string& main_window) const {
    return poll_for([&] { return pull_downs(main_window).empty(); }, 15s, 100ms);
  }

  // Esc twice leaves the pull-down and then the bar.
  void leave_the_pull_downs(const std::string& main_window) const {
    ASSERT_TRUE(xdotool({"key", "Escape", "Escape"}));
    ASSERT_TRUE(no_pull_down(main_window)) << "Escape left a pull-down open";
  }

  void ends_with_alt_f4(DisplayProgram& program) const {
    ASSERT_TRUE(xdotool({"key", "alt+F4"}));
    const harness::Outcome outcome = program.wait(15s);
    ASSERT_FALSE(outcome.timed_out) << "Alt+F4 did not end the program";
    EXPECT_EQ(outcome.exit_code, 0) << outcome.description() << "\n" << outcome.errors;
  }

  std::unique_ptr<harness::VirtualDisplay> display_;
};

struct StyleCase {
  std::string name;
  Environment environment;
};

void PrintTo(const StyleCase& test_case, std::ostream* out) {
  *out << test_case.name;
}

class DesktopStyle : public Desktop, public ::testing::WithParamInterface<StyleCase> {};

// The title that the keyboard is on is highlighted: after F10 or a lone Alt the first, after
// Right the next, after Esc from a pull-down that pull-down's; Esc from the bar leaves none.
// Alt+V moves on from one pull-down to the next. All of it whatever style the desktop asks for,
// on a light bar over the white client area.
TEST_P(DesktopStyle, KeyboardsTitleHighlightedAndAltVMovesOn) {
  DisplayProgram program(*display_, {MENU_WINDOW}, GetParam().environment);
  ASSERT_TRUE(program.started()) << program.errors();
  const std::optional<std::string> main_window = focused_main_window(program);
  ASSERT_TRUE(main_window.has_value());
  const harness::WindowPictures pictures(*display_, WINDOW_PIXELS);
  const std::optional<Picture> idle = pictures.take(*main_window);
  ASSERT_TRUE(idle.has_value()) << "window_pixels failed";
  EXPECT_GT(idle->brightness(idle->width - 3, 3), 160) << "a dark menu bar";

  ASSERT_TRUE(xdotool({"key", "F10"}));
  const Picture first = pictures.other_than(*main_window, *idle, 15s);
  const Box first_title = difference(*idle, first);
  ASSERT_FALSE(first_title.empty()) << "F10: " << first_title;
  EXPECT_LT(first_title.bottom, idle->height / 8) << "F10, not in the bar: " << first_title;

  ASSERT_TRUE(xdotool({"key", "Right"}));
  const Picture second = pictures.other_than(*main_window, first, 15s);
  const Box second_title = difference(*idle, second);
  EXPECT_GT(second_title.left, first_title.right) << "Right: " << second_title;
  EXPECT_LT(second_title.bottom, idle->height / 8) << "Right, not in the bar: " << second_title;

  ASSERT_TRUE(xdotool({"key", "Escape"}));
  EXPECT_TRUE(alike(*idle, pictures.same_as(*main_window, *idle, 15s)))
      << "Esc left a title highlighted";

  ASSERT_TRUE(xdotool({"key", "Alt_L"}));
  EXPECT_TRUE(alike(first, pictures.same_as(*main_window, first, 15s)))
      << "a lone Alt: not as after F10";
  ASSERT_TRUE(xdotool({"key", "Escape"}));
  EXPECT_TRUE(alike(*idle, pictures.same_as(*main_window, *idle, 15s)));

  // All three titles share V: a second Alt+V moves on to the next pull-down, which is further
  // right and taller (two items against one).
  const auto first_pull_down = alt_v(*main_window);
  ASSERT_TRUE(first_pull_down.has_value()) << "Alt+V opened no pull-down";
  const auto second_pull_down = alt_v(*main_window, first_pull_down->window);
  ASSERT_TRUE(second_pull_down.has_value())
      << "the second Alt+V did not move on from " << first_pull_down->window << " at "
      << first_pull_down->x << "; open: " << open_windows(*main_window);
  EXPECT_GT(second_pull_down->x, first_pull_down->x);
  EXPECT_GT(second_pull_down->height, first_pull_down->height);
  ASSERT_TRUE(xdotool({"key", "Escape"}));
  ASSERT_TRUE(no_pull_down(*main_window)) << "Escape left the pull-down open";
  EXPECT_TRUE(alike(second, pictures.same_as(*main_window, second, 15s)))
      << "Esc from the pull-down: not its title highlighted";
  ASSERT_TRUE(xdotool({"key", "Escape"}));
  EXPECT_TRUE(alike(*idle, pictures.same_as(*main_window, *idle, 15s)));

  ends_with_alt_f4(program);
}

// The default style; Qt's two own; and a user's dark one where adwaita-qt6 is installed (CI's
// second run of the window tests has it; elsewhere Qt falls back on its default).
INSTANTIATE_TEST_SUITE_P(
    Styles, DesktopStyle,
    ::testing::Values(StyleCase{"Default", {{"QT_STYLE_OVERRIDE", std::nullopt}}},
                      StyleCase{"Fusion", {{"QT_STYLE_OVERRIDE", "fusion"}}},
                      StyleCase{"Windows", {{"QT_STYLE_OVERRIDE", "windows"}}},
                      StyleCase{"AdwaitaDark", {{"QT_STYLE_OVERRIDE", "adwaita-dark"}}}),
    [](const ::testing::TestParamInfo<StyleCase>& info) { return info.param.name; });

struct OutsideCase {
  std::string name;
  std::string xdotool_command;
  int exit_code;
};

void PrintTo(const OutsideCase& test_case, std::ostream* out) {
  *out << test_case.name;
}

class FromOutside : public Desktop, public ::testing::WithParamInterface<OutsideCase> {};

// Another client takes the window away, as a window manager or xdotool may: destroyed, the
// program ends as when its window is closed; its connection killed, as without a display.
TEST_P(FromOutside, WindowTakenAwayEndsTheProgram) {
  DisplayProgram program(*display_, {MENU_WINDOW});
  ASSERT_TRUE(program.started()) << program.errors();
  const std::optional<std::string> main_window = display_->window_named("Tovra with Menu", 15s);
  ASSERT_TRUE(main_window.has_value()) << "no window titled so; program said: " << program.errors();
  ASSERT_TRUE(xdotool({GetParam().xdotool_command, *main_window}));
  const harness::Outcome outcome = program.wait(15s);
  ASSERT_FALSE(outcome.timed_out) << "still running without its window";
  EXPECT_EQ(outcome.exit_code, GetParam().exit_code) << outcome.description() << "\n"
                                                     << outcome.errors;
}

INSTANTIATE_TEST_SUITE_P(Cases, FromOutside,
                         ::testing::Values(OutsideCase{"Destroyed", "windowclose", 0},
                                           OutsideCase{"ConnectionKilled", "windowkill", 1}),
                         [](const ::testing::TestParamInfo<OutsideCase>& info) {
                           return info.param.name;
                         });

// F10, or Alt pressed and let go alone, enters the menu bar on its first title: Down or Enter
// then opens the first pull-down, Right moves on to the next title. Esc leaves the pull-down
// and then the bar.
TEST_F(Desktop, F10AndALoneAltEnterTheMenuBar) {
  DisplayProgram program(*display_, {MENU_WINDOW});
  ASSERT_TRUE(program.started()) << program.errors();
  const std::optional<std::string> main_window = focused_main_window(program);
  ASSERT_TRUE(main_window.has_value());

  // Where the first pull-down opens.
  const auto first = alt_v(*main_window);
  ASSERT_TRUE(first.has_value()) << "Alt+V opened no pull-down";
  ASSERT_NO_FATAL_FAILURE(leave_the_pull_downs(*main_window));

  const std::vector<std::pair<const char*, std::vector<std::string>>> entries = {
      {"F10, Down", {"F10", "Down"}},
      {"Alt, Return", {"Alt_L", "Return"}},
      {"F10, Right, Down", {"F10", "Right", "Down"}},
  };
  for (const auto& [name, keys] : entries) {
    SCOPED_TRACE(name);
    for (const std::string& key : keys) ASSERT_TRUE(xdotool({"key", key}));
    const auto opened = open_pull_down(*main_window);
    ASSERT_TRUE(opened.has_value()) << "no pull-down opened";
    if (keys.size() == 2) {
      EXPECT_EQ(opened->x, first->x) << "not the first title's";
    } else {
      EXPECT_GT(opened->x, first->x) << "Right did not move on";
    }
    ASSERT_NO_FATAL_FAILURE(leave_the_pull_downs(*main_window));
  }
  // Each entry above found the bar left by the one before; Alt+F4 still closes the window.
  ends_with_alt_f4(program);
}

// The desktop knows the window by the class the program registered, the program by its name.
TEST_F(Desktop, WindowClassIsTheRegisteredClass) {
  DisplayProgram program(*display_, {MENU_WINDOW});
  ASSERT_TRUE(program.started()) << program.errors();
  const std::optional<std::string> main_window = display_->window_named("Tovra with Menu", 15s);
  ASSERT_TRUE(main_window.has_value()) << "no window titled so; program said: " << program.errors();
  const std::optional<std::string> found =
      display_->client({"xprop", "-id", *main_window, "WM_CLASS"});
  ASSERT_TRUE(found.has_value()) << "xprop failed";
  EXPECT_EQ(*found, "WM_CLASS(STRING) = \"menu_window\", \"Tovra with Menu\"\n");
}

}  // namespace
