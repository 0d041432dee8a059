// The Windows build's windowed programs under Wine on a virtual X server, driven by synthetic
// keys: menu_window's window and menus, and the message boxes of its failures.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A child process with its own output files; ended by its id when the test is done with it.
class Child {
 public:
  Child(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& set,
        int keep_open = -1)
      : output_(scratch("out")), errors_(scratch("err")) {
    pid_ = ::fork();
    if (pid_ == 0) {
      // Ends with the test, also when the test is killed.
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      for (const auto& [name, value] : set) ::setenv(name.c_str(), value.c_str(), 1);
      const int input = ::open("/dev/null", O_RDONLY);
      const int output = ::open(output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int errors = ::open(errors_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(input, 0);
      ::dup2(output, 1);
      ::dup2(errors, 2);
      for (int descriptor : {input, output, errors}) {
        if (descriptor > 2 && descriptor != keep_open) ::close(descriptor);
      }
      std::vector<char*> argv;
      for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      ::execvp(argv[0], argv.data());
      std::_Exit(127);
    }
  }
  ~Child() {
    for (int signal_number : {SIGTERM, SIGKILL}) {
      if (!running()) break;
      ::kill(pid_, signal_number);
      wait_for_end(5s);
    }
    fs::remove(output_);
    fs::remove(errors_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }
  bool running() const { return started() && !status_; }

  // The exit code, once the child has ended within the deadline (128 + signal when killed).
  std::optional<int> wait_for_end(std::chrono::milliseconds deadline) {
    const auto until = Clock::now() + deadline;
    while (running()) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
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
  static fs::path scratch(const std::string& kind) {
    return fs::temp_directory_path() / ("windows_window_" + std::to_string(::getpid()) + "_" +
                                        std::to_string(++count_) + "." + kind);
  }
  static inline int count_ = 0;
  pid_t pid_ = -1;
  std::optional<int> status_;
  fs::path output_;
  fs::path errors_;
};

template <typename Probe>
auto poll_for(Probe probe, std::chrono::milliseconds deadline = 20s) {
  const auto until = Clock::now() + deadline;
  for (;;) {
    auto value = probe();
    if (value || Clock::now() > until) return value;
    std::this_thread::sleep_for(100ms);
  }
}

std::string first_word(const std::string& text) {
  std::istringstream in(text);
  std::string word;
  in >> word;
  return word;
}

std::string read_display_number(int descriptor) {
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

// One virtual X server for every test: Wine's desktop process, started with the first window,
// stays on the display it was started on.
class XServer : public ::testing::Environment {
 public:
  void SetUp() override {
    int numbers[2];
    ASSERT_EQ(::pipe(numbers), 0);
    ::fcntl(numbers[0], F_SETFD, FD_CLOEXEC);
    server_ = std::make_unique<Child>(
        std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(numbers[1]), "-screen", "0",
                                 "1024x768x24", "-nolisten", "tcp"},
        std::map<std::string, std::string>{}, numbers[1]);
    ::close(numbers[1]);
    display = read_display_number(numbers[0]);
    ::close(numbers[0]);
    ASSERT_FALSE(display.empty()) << "Xvfb could not start: " << server_->errors();
    // Windows that no window manager holds: a program ends as soon as its last one is gone.
    // Set from a process on this display, since the first Wine process that needs a desktop
    // starts it on its own display, or without one when it has none.
    Child setting({"wine", "reg", "add", "HKCU\\Software\\Wine\\X11 Driver", "/v", "Managed", "/d",
                   "N", "/f"},
                  {{"DISPLAY", display}, {"WINEDEBUG", "-all"}});
    ASSERT_EQ(setting.wait_for_end(60s), 0) << setting.errors();
    // The desktop process that reg started closes a second after reg has ended; a program
    // started meanwhile would find a desktop on its way out and no display driver.
    std::this_thread::sleep_for(2500ms);
  }
  void TearDown() override { server_.reset(); }

  static inline std::string display;

 private:
  std::unique_ptr<Child> server_;
};

const auto* const x_server = ::testing::AddGlobalTestEnvironment(new XServer);

// Wine's windows are not handed to a window manager (the prefix is set so), and Wine gives the
// keyboard focus itself.
class WineDesktop : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(display_.empty()) << "no X server"; }

  // A Windows program under Wine on the display; `trace` names Wine's debug channels.
  std::unique_ptr<Child> start(const std::string& program, const std::string& trace = "-all") {
    return std::make_unique<Child>(
        std::vector<std::string>{"wine", program},
        std::map<std::string, std::string>{{"DISPLAY", display_},
                                           {"WINEDEBUG", trace},
                                           {"WINEDLLOVERRIDES", "winedbg.exe=d;mscoree=;mshtml="}});
  }

  std::optional<std::string> xdotool(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), "xdotool");
    Child tool(arguments, {{"DISPLAY", display_}});
    const std::optional<int> code = tool.wait_for_end(10s);
    if (code != 0) return std::nullopt;
    return tool.output();
  }

  // The first visible window whose name is exactly `name`.
  std::optional<std::string> window_named(const std::string& name) const {
    const auto found = poll_for([&] {
      return xdotool({"search", "--onlyvisible", "--name", "^" + name + "$"});
    });
    if (!found) return std::nullopt;
    return first_word(*found);
  }

  // Waits until `window` has the keyboard focus, asking for it while it has not.
  bool focus(const std::string& window) const {
    return poll_for([&]() -> std::optional<bool> {
             const auto focused = xdotool({"getwindowfocus"});
             if (focused && first_word(*focused) == window) return true;
             xdotool({"windowfocus", window});
             return std::nullopt;
           })
        .has_value();
  }

  const std::string display_ = XServer::display;
};

TEST_F(WineDesktop, MenuWindowOpensItsFirstPullDownWithAltVAndEndsWithAltF4) {
  const auto program = start(MENU_WINDOW_EXE);
  const std::optional<std::string> main_window = window_named("Tovra with Menu");
  ASSERT_TRUE(main_window) << "no window titled so: " << program->errors();
  ASSERT_TRUE(focus(*main_window)) << "the window never had the focus";

  ASSERT_TRUE(xdotool({"key", "alt+v"}));
  // The pull-down is a window of the program's own, under the bar's first entry.
  const auto pull_down = poll_for([&]() -> std::optional<std::string> {
    std::istringstream ids(
        xdotool({"search", "--onlyvisible", "--classname", "menu_window"}).value_or(""));
    for (std::string id; ids >> id;) {
      if (id != *main_window) return id;
    }
    return std::nullopt;
  });
  ASSERT_TRUE(pull_down) << "Alt+V opened no pull-down";
  const std::string geometry = xdotool({"getwindowgeometry", "--shell", *pull_down}).value_or("");
  std::smatch x;
  ASSERT_TRUE(std::regex_search(geometry, x, std::regex("X=(\\d+)"))) << geometry;
  EXPECT_LT(std::stoi(x[1]), 50) << "not the first entry's pull-down: " << geometry;

  ASSERT_TRUE(xdotool({"key", "Escape", "Escape", "alt+F4"}));
  EXPECT_EQ(program->wait_for_end(20s), 0) << program->errors();
}

struct FailureCase {
  const char* name;
  const char* program;
  std::string text;  // the box's text as Wine traces it (CR LF escaped)
  int exit_code;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
  *out << c.name;
}

class FailureBoxes : public WineDesktop, public ::testing::WithParamInterface<FailureCase> {};

// One box captioned "Error" with the text, and the exit code once OK is pressed.
TEST_P(FailureBoxes, ShowOneErrorBox) {
  const auto program = start(GetParam().program, "trace+msgbox");
  const std::optional<std::string> box = window_named("Error");
  ASSERT_TRUE(box) << "no box captioned Error: " << program->errors();
  ASSERT_TRUE(focus(*box));
  ASSERT_TRUE(xdotool({"key", "Return"}));
  EXPECT_EQ(program->wait_for_end(20s), GetParam().exit_code);

  std::vector<std::string> texts;
  std::istringstream trace(program->errors());
  const std::regex shown("MSGBOX_OnInit L\"(.*)\"");
  for (std::string line; std::getline(trace, line);) {
    std::smatch text;
    if (std::regex_search(line, text, shown)) texts.push_back(text[1]);
  }
  ASSERT_EQ(texts.size(), 1u) << program->errors();
  EXPECT_TRUE(std::regex_match(texts.front(), std::regex(GetParam().text))) << texts.front();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailureBoxes,
    testing::Values(FailureCase{"register_failed", REGISTER_TAKEN_EXE, "Register failed", 0},
                    FailureCase{"run_time_error", WINDOWED_ERROR_EXE,
                                R"(Runtime error 103 at 0x([0-9A-F]{8})\\r\\n  0x\1\\r\\n)"
                                R"(  0x[0-9A-F]{8}\\r\\n\\r\\n)",
                                103}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

}  // namespace
