/*
 * Translates a Launch into a command for the harness's runner and the outcome back into an Ending.
 * The /proc checks let a test send a signal while a process waits in a call; each is a snapshot
 * that may be stale before the caller acts, so callers poll.
 */
#include "child.hpp"

#include <cstdio>
#include <fstream>
#include <string>

#include "process.hpp"
#include "run_time_report.hpp"
#include "test_name.hpp"
#include "transcript.hpp"

namespace reliability {

namespace {

// -2: a pipe of the test; -1: closed; otherwise the test's descriptor.
harness::Stream stream_of(int fd) {
  if (fd == -2) return harness::Stream::pipe();
  if (fd == -1) return harness::Stream::closed();
  return harness::Stream::descriptor(fd);
}

}  // namespace

Ending run(const Launch& launch, std::chrono::milliseconds deadline) {
  harness::Command command{transcript::command_line(launch.program)};
  command.wrapper = launch.arguments;
  command.folder = launch.folder;
  for (const auto& [name, value] : launch.environment) command.environment[name] = value;
  command.input = stream_of(launch.input_fd);
  command.output = stream_of(launch.output_fd);
  command.name = harness::test_name(launch.program);
  const harness::Outcome outcome = harness::run(command, launch.input, deadline);
  Ending ending;
  // Without an exit code this is -1, so look at signal and timed_out for the reason.
  ending.exit_code = outcome.exit_code.value_or(-1);
  ending.signal = outcome.signal;
  ending.timed_out = outcome.timed_out;
  ending.output = outcome.output;
  ending.usage = outcome.usage;
  ending.duration = outcome.duration;
  return ending;
}

bool ends_with_report(const std::string& output, int code) {
  return harness::report_problem(output, code).empty();
}

std::string new_folder() {
  return harness::new_folder("reliability").string();
}

bool waits_in(pid_t pid, long call, int descriptor) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  // Stays empty when the process is running rather than blocked: the text "running" fails to parse
  // and sets number to 0, which is read's number on x86-64, so only this comparison rejects it.
  std::string first;
  in >> number >> first;
  char expected[16];
  std::snprintf(expected, sizeof expected, "0x%x", descriptor);
  return number == call && first == expected;
}

bool signal_pending(pid_t pid, int number) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  // Signal n is bit n - 1 of the mask: 10 gives 0x200.
  const unsigned long long bit = 1ULL << (number - 1);
  for (std::string line; std::getline(in, line);) {
    // The thread's own pending set and the process's shared one.
    if (line.starts_with("SigPnd:") || line.starts_with("ShdPnd:")) {
      if (std::stoull(line.substr(7), nullptr, 16) & bit) return true;
    }
  }
  return false;
}

}  // namespace reliability
