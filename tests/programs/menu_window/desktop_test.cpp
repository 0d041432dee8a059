// The real menu_window executable: on a virtual X server with a window manager, driven by
// synthetic keys, and with no display at all.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Environment changes for a child: a value to set, or none to remove the variable.
using Environment = std::map<std::string, std::optional<std::string>>;

std::vector<std::string> child_environment(const Environment& changes) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    if (!changes.contains(text.substr(0, text.find('=')))) result.push_back(text);
  }
  for (const auto& [name, value] : changes) {
    if (value) result.push_back(name + "=" + *value);
  }
  return result;
}

std::filesystem::path scratch_file(const std::string& name) {
  return std::filesystem::temp_directory_path() /
         ("menu_window_" + std::to_string(::getpid()) + "_" + name);
}

std::string contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A child process that is ended, by its own id, when the test is done with it.
class Child {
 public:
  // Standard output and standard error go to files of their own; `keep_open` is a further
  // descriptor the child inherits (made without close-on-exec).
  Child(const std::vector<std::string>& arguments, const Environment& changes, int keep_open = -1)
      : output_(scratch_file(std::to_string(++count_) + ".out")),
        errors_(scratch_file(std::to_string(count_) + ".err")) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
      argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<std::string> environment = child_environment(changes);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      // Ends with the test, also when the test is killed: no X server is left behind.
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      const int input = ::open("/dev/null", O_RDONLY);
      const int output = ::open(output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int errors = ::open(errors_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(input, 0);
      ::dup2(output, 1);
      ::dup2(errors, 2);
      for (int descriptor : {input, output, errors}) {
        if (descriptor > 2 && descriptor != keep_open) ::close(descriptor);
      }
      ::execvpe(argv[0], argv.data(), envp.data());
      std::_Exit(127);
    }
  }

  ~Child() {
    // Asked first, so that an X server removes its lock file.
    if (running()) {
      ::kill(pid_, SIGTERM);
      wait_for_end(5s);
    }
    if (running()) {
      ::kill(pid_, SIGKILL);
      wait_for_end(5s);
    }
    std::filesystem::remove(output_);
    std::filesystem::remove(errors_);
  }

  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }
  bool running() const { return started() && !status_; }

  // The wait status once the child has ended within the deadline.
  std::optional<int> wait_for_end(std::chrono::milliseconds deadline) {
    const auto until = Clock::now() + deadline;
    while (running()) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = status;
      } else if (Clock::now() > until) {
        break;
      } else {
        std::this_thread::sleep_for(10ms);
      }
    }
    return status_;
  }

  std::string output() const { return contents(output_); }
  std::string errors() const { return contents(errors_); }

 private:
  static inline int count_ = 0;
  pid_t pid_ = -1;
  std::optional<int> status_;
  std::filesystem::path output_;
  std::filesystem::path errors_;
};

// Polls `probe` until it yields a value or the deadline passes.
template <typename Probe>
auto poll_for(Probe probe, std::chrono::milliseconds deadline = 15s) {
  const auto until = Clock::now() + deadline;
  for (;;) {
    auto value = probe();
    if (value || Clock::now() > until) return value;
    std::this_thread::sleep_for(100ms);
  }
}

struct NoDisplayCase {
  std::string name;
  Environment environment;
};

class NoDisplay : public ::testing::TestWithParam<NoDisplayCase> {};

// Not the toolkit's abort: one line that says so, and an exit code of the program's own.
TEST_P(NoDisplay, OneLineAndNonZeroExit) {
  Child program({MENU_WINDOW}, GetParam().environment);
  ASSERT_TRUE(program.started());
  const std::optional<int> status = program.wait_for_end(20s);
  ASSERT_TRUE(status.has_value()) << "still running";
  ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
  EXPECT_NE(WEXITSTATUS(*status), 0);
  const std::string errors = program.errors();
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
    int numbers[2];
    ASSERT_EQ(::pipe(numbers), 0);
    ::fcntl(numbers[0], F_SETFD, FD_CLOEXEC);
    server_ = std::make_unique<Child>(
        std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(numbers[1]), "-screen", "0",
                                 "1024x768x24", "-nolisten", "tcp"},
        Environment{}, numbers[1]);
    ::close(numbers[1]);
    display_ = read_display_number(numbers[0]);
    ::close(numbers[0]);
    if (!server_->started() || display_.empty()) {
      GTEST_SKIP() << "Xvfb could not start: " << server_->errors();
    }
    window_manager_ =
        std::make_unique<Child>(std::vector<std::string>{"openbox", "--sm-disable"}, on_display());
    ASSERT_TRUE(window_manager_->started()) << "openbox is missing";
    // A window mapped while the manager is still taking over the screen may stay unmapped;
    // the desktop number it publishes tells that it has.
    ASSERT_TRUE(poll_for([&] { return xdotool({"get_desktop"}); }))
        << "openbox did not start: " << window_manager_->errors();
  }

  Environment on_display() const {
    return {{"DISPLAY", display_}, {"WAYLAND_DISPLAY", std::nullopt}, {"QT_QPA_PLATFORM", "xcb"}};
  }

  // Runs xdotool on the virtual display; its output, or none when it failed.
  std::optional<std::string> xdotool(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), "xdotool");
    Child tool(arguments, on_display());
    const std::optional<int> status = tool.wait_for_end(10s);
    if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0) return std::nullopt;
    return tool.output();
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

  std::string display_;
  std::unique_ptr<Child> server_;
  std::unique_ptr<Child> window_manager_;

 private:
  static std::string read_display_number(int descriptor) {
    std::string number;
    const auto until = Clock::now() + 15s;
    while (Clock::now() < until) {
      pollfd ready{descriptor, POLLIN, 0};
      if (::poll(&ready, 1, 100) <= 0) continue;
      char c = 0;
      if (::read(descriptor, &c, 1) != 1) break;
      if (c == '\n') return number.empty() ? "" : ":" + number;
      number += c;
    }
    return "";
  }
};

TEST_F(Desktop, WindowMenusFromTheKeyboardAndAltF4Ends) {
  Child program({MENU_WINDOW}, on_display());
  ASSERT_TRUE(program.started());

  const std::optional<std::string> found = poll_for([&] {
    return xdotool({"search", "--onlyvisible", "--name", "^Tovra with Menu$"});
  });
  ASSERT_TRUE(found.has_value()) << "no window titled so; program said: " << program.errors();
  const std::string main_window = found->substr(0, found->find('\n'));

  // The window manager gives the new window the focus; asking again covers a slow start.
  const auto focused = poll_for([&]() -> std::optional<std::string> {
    const std::optional<std::string> active = xdotool({"getactivewindow"});
    if (active && active->substr(0, active->find('\n')) == main_window) return active;
    xdotool({"windowactivate", main_window});
    return std::nullopt;
  });
  ASSERT_TRUE(focused.has_value()) << "the window never had the focus";

  ASSERT_TRUE(xdotool({"key", "alt+v"}));
  const auto first = poll_for([&]() -> std::optional<Geometry> {
    const std::vector<Geometry> open = pull_downs(main_window);
    if (open.size() == 1) return open.front();
    return std::nullopt;
  });
  ASSERT_TRUE(first.has_value()) << "Alt+V opened no pull-down";

  // All three entries share V: a second Alt+V moves on to the next, which is further right
  // and taller (two items against one).
  ASSERT_TRUE(xdotool({"key", "alt+v"}));
  const auto second = poll_for([&]() -> std::optional<Geometry> {
    const std::vector<Geometry> open = pull_downs(main_window);
    if (open.size() == 1 && open.front().window != first->window) return open.front();
    return std::nullopt;
  });
  ASSERT_TRUE(second.has_value()) << "the second Alt+V did not move on";
  EXPECT_GT(second->x, first->x);
  EXPECT_GT(second->height, first->height);

  ASSERT_TRUE(xdotool({"key", "Escape", "Escape"}));
  const auto closed = poll_for([&]() -> std::optional<bool> {
    if (pull_downs(main_window).empty()) return true;
    return std::nullopt;
  });
  ASSERT_TRUE(closed.has_value()) << "Escape left a pull-down open";

  ASSERT_TRUE(xdotool({"key", "alt+F4"}));
  const std::optional<int> status = program.wait_for_end(15s);
  ASSERT_TRUE(status.has_value()) << "Alt+F4 did not end the program";
  ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
  EXPECT_EQ(WEXITSTATUS(*status), 0) << program.errors();
}

}  // namespace
