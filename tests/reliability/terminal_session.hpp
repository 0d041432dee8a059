#pragma once

// console_menu on a pseudo-terminal of the test's own, through the harness's terminal: keys are
// typed into it, what the program writes is collected, and the emulator answers its queries.

#include <termios.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "terminal.hpp"

namespace reliability {

class TerminalSession {
 public:
  // `wrapper`: arguments in front of the program, such as valgrind and its options.
  TerminalSession(const std::string& program, const std::map<std::string, std::string>& environment,
                  const std::vector<std::string>& wrapper = {});
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // The terminal's modes now; as they were before the program started: terminal().modes_before().
  termios modes() const { return terminal_.modes_now(); }
  // Collects output until none has come for a while; false when nothing came by the deadline.
  bool await_quiet(std::chrono::milliseconds deadline,
                   std::chrono::milliseconds quiet = std::chrono::milliseconds(300));
  void type(const std::string& keys) { terminal_.press(keys); }
  void signal(int number) { terminal_.signal(number); }
  // Collects the rest of the output and returns the wait status; kills at the deadline.
  int wait(std::chrono::milliseconds deadline) { return terminal_.wait_for_end(deadline).status; }
  const std::string& output() const { return terminal_.output(); }
  // The screen as the emulator shows it, for waits on what it shows.
  harness::Terminal& terminal() { return terminal_; }

 private:
  harness::Terminal terminal_;
};

}  // namespace reliability
