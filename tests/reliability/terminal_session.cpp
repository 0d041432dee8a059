/*
 * Runs a program on a terminal of the harness's, with the caller's environment entries and
 * wrapper, and gathers its output until it pauses.
 */
#include "terminal_session.hpp"

#include "test_name.hpp"
#include "transcript.hpp"

namespace reliability {

namespace {

harness::Command command_of(const std::string& program,
                            const std::map<std::string, std::string>& environment,
                            const std::vector<std::string>& wrapper) {
  harness::Command command = harness::on_terminal(transcript::command_line(program));
  // Set one by one: entries the command already has stay, unless the same name is given here.
  for (const auto& [name, value] : environment) command.environment[name] = value;
  command.wrapper = wrapper;
  command.name = harness::test_name(program);
  return command;
}

}  // namespace

TerminalSession::TerminalSession(const std::string& program,
                                 const std::map<std::string, std::string>& environment,
                                 const std::vector<std::string>& wrapper)
    : terminal_(command_of(program, environment, wrapper)) {}

bool TerminalSession::await_quiet(std::chrono::milliseconds deadline,
                                  std::chrono::milliseconds quiet) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  bool any = false;
  while (std::chrono::steady_clock::now() < end) {
    if (terminal_.collect(quiet)) {
      // Silence before the first output ends the wait only if the program has ended, so a slow
      // start is not taken for quiet.
      any = true;
    } else if (any || !terminal_.child().running()) {
      return any;
    }
  }
  // Output still coming at the deadline ends here too, even when some was collected.
  return false;
}

}  // namespace reliability
