#pragma once

// Transcript tests: a real program runs with a pipe for its standard input, in a fresh working
// folder, and what it writes to standard output is compared byte for byte.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "process.hpp"

namespace transcript {

// In an expected output, this byte stands for any one uppercase hexadecimal digit.
inline constexpr char any_hex_digit = '\x7f';

// Files of the working folder: name to contents; no contents means the file must not exist.
using Files = std::map<std::string, std::optional<std::string>>;

struct Case {
  std::string name{};
  std::string input{};
  std::string output{};
  int exit_code = 0;
  Files files_before{};
  Files files_after{};
  // Runs in the working folder before the program starts, for what files cannot express.
  std::function<void(const std::filesystem::path&)> prepare{};
};

struct Run {
  std::string output{};
  int exit_code = -1;      // the exit status, or 128 + signal number
  bool signalled = false;  // ended by a signal
  bool timed_out = false;  // killed at the deadline
  std::filesystem::path folder;
};

// Another build's programs can stand in for this build's, for example the Windows build's .exe
// files run by Wine: with TRANSCRIPT_LAUNCHER set, a program under the folder
// TRANSCRIPT_BUILD_FOLDER is taken from the same place under TRANSCRIPT_PROGRAM_FOLDER, with
// TRANSCRIPT_PROGRAM_SUFFIX appended; every program is started by the launcher then. The
// command line (launcher first, when there is one) that runs `program`:
std::vector<std::string> command_line(const std::string& program);

// Runs `program` on the case's input in a new working folder holding its files_before.
Run run(const std::string& program, const Case& test_case,
        std::chrono::milliseconds deadline = std::chrono::seconds(20));

// The expected text of a run-time error report with `routines` stack lines.
std::string report(int code, int routines);

// Whether `actual` matches `expected`, where any_hex_digit matches one uppercase hex digit.
::testing::AssertionResult same_bytes(const std::string& expected, const std::string& actual);

// The locations (hexadecimal) of the "Runtime error N at 0x..." lines of an output.
std::vector<std::string> error_locations(const std::string& output);

// Runs the case and checks output, exit code and files.
void expect_transcript(const std::string& program, const Case& test_case);

// A program run step by step: what it has written can be awaited before the next answer is
// sent, as a person at a terminal would.
class Session {
 public:
  explicit Session(const std::string& program);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Waits until the output so far holds `text`; false at the deadline.
  bool await_output(const std::string& text,
                    std::chrono::milliseconds deadline = std::chrono::seconds(10));
  void send(const std::string& text);
  void close_input();
  // Reads the rest of the output and returns the exit code (128 + signal when signalled); a
  // program that has not ended within a minute is killed.
  int wait();
  const std::string& output() const { return child_->output(); }

 private:
  std::unique_ptr<harness::Child> child_;
};

// Test output names a case by its name rather than by its bytes.
inline void PrintTo(const Case& test_case, std::ostream* out) {
  *out << test_case.name;
}

// For INSTANTIATE_TEST_SUITE_P: the case's name as the test's name.
std::string case_name(const ::testing::TestParamInfo<Case>& info);

}  // namespace transcript
