#pragma once

// console_menu on a pseudo-terminal of the test's own: keys are typed into it, what the program
// writes is collected, and its cursor position queries are answered.

#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace reliability {

class TerminalSession {
 public:
  // `wrapper`: arguments in front of the program, such as valgrind and its options.
  TerminalSession(const std::string& program, const std::map<std::string, std::string>& environment,
                  const std::vector<std::string>& wrapper = {});
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // The terminal's modes now.
  termios modes() const;
  // Collects output until none has come for a while; false when nothing came by the deadline.
  bool await_quiet(std::chrono::milliseconds deadline,
                   std::chrono::milliseconds quiet = std::chrono::milliseconds(300));
  void type(const std::string& keys);
  void signal(int number);
  // Collects the rest of the output and returns the wait status; kills at the deadline.
  int wait(std::chrono::milliseconds deadline);
  const std::string& output() const { return output_; }

 private:
  // Takes what is ready within `wait`; false when nothing came.
  bool collect(std::chrono::milliseconds wait);

  int master_ = -1;
  int slave_ = -1;
  pid_t child_ = -1;
  std::string output_;
};

}  // namespace reliability
