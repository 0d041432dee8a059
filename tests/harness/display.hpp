#pragma once

// A virtual X server (Xvfb) for the tests that run a windowed program, with a window manager
// (openbox) when asked for, and the programs run on it. What it starts ends with it: when it is
// destroyed, also after a failed assertion, and when the test process is killed (every child
// dies with the test).

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "process.hpp"

namespace harness {

class VirtualDisplay {
 public:
  explicit VirtualDisplay(bool window_manager);
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // False when the server or the window manager did not start; failure() says why.
  bool ready() const { return failure_.empty(); }
  const std::string& failure() const { return failure_; }
  // ":N".
  const std::string& name() const { return name_; }
  // For a program on this display: DISPLAY, no Wayland, and Qt on X.
  Environment environment() const;
  // A folder of the display's own for logs; removed with it.
  const std::filesystem::path& folder() const { return folder_; }

  // Runs a client program (xprop, say) on the display: its output, or none when it failed.
  std::optional<std::string> client(const std::vector<std::string>& arguments) const;
  // Runs xdotool on the display.
  std::optional<std::string> xdotool(std::vector<std::string> arguments) const;
  // The first visible window named exactly `name`, once there is one.
  std::optional<std::string> window_named(const std::string& name, Milliseconds deadline) const;

 private:
  enum class Start { done, try_another, failed };
  // One server on display `number`, and the window manager on it when asked for.
  Start start(const std::string& number, bool window_manager);

  std::filesystem::path folder_;
  std::string name_;
  std::string failure_;
  std::unique_ptr<Child> server_;
  std::unique_ptr<Child> window_manager_;
};

// A program on a display. It runs while the test drives the display rather than reading from
// it, so its standard output and error go to files, which no pipe of the test's could hold up.
class DisplayProgram {
 public:
  DisplayProgram(const VirtualDisplay& display, std::vector<std::string> arguments,
                 const Environment& environment = {});
  bool started() const { return child_->started(); }
  // Its end within the deadline, with what it wrote; killed at the deadline.
  Outcome wait(Milliseconds deadline);
  std::string output() const;
  std::string errors() const;

 private:
  std::filesystem::path output_;
  std::filesystem::path errors_;
  std::unique_ptr<Child> child_;
};

// The first word of `text`: an xdotool window id out of its output.
std::string first_word(const std::string& text);

}  // namespace harness
