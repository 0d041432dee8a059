#pragma once

// Starts a program with standard input and output set up as a test needs, and waits for it with
// a deadline: the reliability tests' view of the harness's runner (process.hpp).

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace reliability {

struct Ending {
  int exit_code = -1;  // when it exited
  int signal = 0;      // when a signal ended it
  bool timed_out = false;
  std::string output;  // standard output, when it was a pipe of the test
  rusage usage{};
  std::chrono::milliseconds duration{};
};

struct Launch {
  std::string program;
  std::string folder;  // working folder; the current one when empty
  // Descriptors for standard input and output; -1 closes it in the program; -2 for a pipe of
  // the test (input: `input` is written to it and it is closed; output: collected).
  int input_fd = -2;
  int output_fd = -2;
  std::string input;
  std::vector<std::string> arguments;  // before the program's own path: a wrapper such as valgrind
  std::map<std::string, std::string> environment;
};

Ending run(const Launch& launch, std::chrono::milliseconds deadline);

// Whether `output` ends with a well-formed run-time error report for `code`.
bool ends_with_report(const std::string& output, int code);

// A fresh working folder under the temporary folder.
std::string new_folder();

// Whether process `pid` waits in system call `call` on `descriptor` now.
bool waits_in(pid_t pid, long call, int descriptor);

// Whether signal `number` is pending for process `pid`: sent, not yet taken by it.
bool signal_pending(pid_t pid, int number);

}  // namespace reliability
