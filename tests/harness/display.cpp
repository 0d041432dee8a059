#include "display.hpp"

#include <fstream>
#include <random>
#include <sstream>

#include "test_name.hpp"

namespace harness {

namespace {

using namespace std::chrono_literals;

}  // namespace

VirtualDisplay::VirtualDisplay(bool window_manager) : folder_(new_folder("display")) {
  // Left to itself, Xvfb takes the lowest free display number, which is one that a server of a
  // test running beside this one may have freed a moment ago: a server still shutting down frees
  // its lock before it takes its socket away, and so takes the new server's socket with it. A
  // number drawn from a wide range is rarely one in use or just freed; one that is in use makes
  // the server exit at once, and another is drawn. A display that a first client cannot open
  // (the window manager exits at once) is given up the same way.
  std::mt19937 draw(std::random_device{}());
  std::uniform_int_distribution<int> numbers(1000, 29999);
  constexpr int attempts = 8;
  for (int attempt = 1; attempt <= attempts; ++attempt) {
    const Start start = this->start(std::to_string(numbers(draw)), window_manager);
    if (start == Start::done) return;
    failure_ += " (attempt " + std::to_string(attempt) + ")";
    if (start == Start::failed) return;
    window_manager_.reset();
    server_.reset();
  }
}

VirtualDisplay::Start VirtualDisplay::start(const std::string& number, bool window_manager) {
  failure_.clear();
  // The server writes its display number to the descriptor -displayfd names once it accepts
  // clients: here its output.
  Command server{
      {"Xvfb", ":" + number, "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"}};
  server.input = Stream::file("/dev/null");
  server.errors = Stream::file(folder_ / "xvfb.log");
  // Asked first, so that the server removes its lock file.
  server.grace = 5s;
  server.name = test_name("Xvfb");
  server_ = std::make_unique<Child>(server);
  if (!server_->started()) {
    failure_ = "Xvfb could not start: " + server_->failure();
    return Start::failed;
  }
  if (!server_->await_output("\n", 15s)) {
    failure_ = "Xvfb gave no display number: " + read_file(folder_ / "xvfb.log").value_or("");
    return server_->running() ? Start::failed : Start::try_another;
  }
  name_ = ":" + server_->output().substr(0, server_->output().find('\n'));
  if (!window_manager) return Start::done;
  Command manager{{"openbox", "--sm-disable"}};
  manager.environment = environment();
  manager.input = Stream::file("/dev/null");
  manager.output = manager.errors = Stream::file(folder_ / "openbox.log");
  manager.grace = 5s;
  manager.name = test_name("openbox");
  window_manager_ = std::make_unique<Child>(manager);
  if (!window_manager_->started()) {
    failure_ = "openbox could not start: " + window_manager_->failure();
    return Start::failed;
  }
  // A window mapped while the manager is still taking over the screen may stay unmapped; the
  // desktop number it publishes tells that it has.
  if (poll_for([&] { return xdotool({"get_desktop"}) || !window_manager_->running(); }, 15s,
               100ms) &&
      window_manager_->running()) {
    return Start::done;
  }
  failure_ = "openbox did not start on " + name_ + " (Xvfb " +
             (server_->running() ? "running" : "gone") +
             "): " + read_file(folder_ / "openbox.log").value_or("") +
             "\nXvfb: " + read_file(folder_ / "xvfb.log").value_or("");
  return window_manager_->running() ? Start::failed : Start::try_another;
}

VirtualDisplay::~VirtualDisplay() {
  window_manager_.reset();
  server_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

Environment VirtualDisplay::environment() const {
  return {{"DISPLAY", name_}, {"WAYLAND_DISPLAY", std::nullopt}, {"QT_QPA_PLATFORM", "xcb"}};
}

std::optional<std::string> VirtualDisplay::client(const std::vector<std::string>& arguments) const {
  Command command{arguments};
  command.environment = environment();
  command.input = Stream::file("/dev/null");
  command.errors = Stream::pipe();
  command.name =
      test_name(arguments.size() > 1 ? arguments[0] + " " + arguments[1] : arguments.at(0));
  const Outcome outcome = run(command, "", 10s);
  if (outcome.exit_code != 0) return std::nullopt;
  return outcome.output;
}

std::optional<std::string> VirtualDisplay::xdotool(std::vector<std::string> arguments) const {
  arguments.insert(arguments.begin(), "xdotool");
  return client(arguments);
}

std::optional<std::string> VirtualDisplay::window_named(const std::string& name,
                                                        Milliseconds deadline) const {
  const auto found = poll_for(
      [&] {
        return xdotool({"search", "--onlyvisible", "--name", "^" + name + "$"});
      },
      deadline, 100ms);
  if (!found) return std::nullopt;
  return first_word(*found);
}

DisplayProgram::DisplayProgram(const VirtualDisplay& display, std::vector<std::string> arguments,
                               const Environment& environment) {
  static int count = 0;
  const std::string base = "program" + std::to_string(++count);
  output_ = display.folder() / (base + ".out");
  errors_ = display.folder() / (base + ".err");
  Command command{std::move(arguments)};
  command.environment = display.environment();
  for (const auto& [name, value] : environment) command.environment[name] = value;
  command.input = Stream::file("/dev/null");
  command.output = Stream::file(output_);
  command.errors = Stream::file(errors_);
  command.name = test_name(command.arguments.back());
  child_ = std::make_unique<Child>(command);
}

Outcome DisplayProgram::wait(Milliseconds deadline) {
  Outcome outcome = child_->wait(deadline);
  outcome.output = output();
  outcome.errors = errors();
  return outcome;
}

std::string DisplayProgram::output() const {
  return read_file(output_).value_or("");
}

std::string DisplayProgram::errors() const {
  return child_->started() ? read_file(errors_).value_or("") : child_->failure();
}

std::string first_word(const std::string& text) {
  std::istringstream in(text);
  std::string word;
  in >> word;
  return word;
}

}  // namespace harness
