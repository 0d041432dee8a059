// What the Windows programs do where Windows differs from Linux: a file held open by another
// Windows program, an access violation inside a system library.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "process.hpp"
#include "run_time_report.hpp"
#include "transcript.hpp"

namespace {

namespace fs = std::filesystem;

// A Windows program that holds a file open without sharing until its input ends.
class Holder {
 public:
  explicit Holder(const fs::path& file) : child_(command(file)) {
    held_ = child_.await_output("held", std::chrono::seconds(20));
  }
  // Its input ends, so it lets the file go and ends by itself.
  ~Holder() { child_.wait(std::chrono::seconds(20)); }
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;
  bool held() const { return held_; }

 private:
  static harness::Command command(const fs::path& file) {
    harness::Command command{transcript::command_line(HOLD_FILE)};
    command.arguments.push_back(file.string());
    return command;
  }
  harness::Child child_;
  bool held_ = false;
};

TEST(WindowsSharing, GHeldOpenByAnotherProgramIs5AndKeepsItsContents) {
  const std::string old_g = "old contents of g\r\n";
  std::unique_ptr<Holder> holder;
  const transcript::Case test_case{"g_held_open_by_another_program",
                                   "\n",
                                   transcript::report(5, 1),
                                   5,
                                   {{"f", "2\n1\n"}, {"g", old_g}},
                                   {{"g", old_g}},
                                   [&](const fs::path& folder) {
                                     holder = std::make_unique<Holder>(folder / "g");
                                     ASSERT_TRUE(holder->held());
                                   }};
  transcript::expect_transcript(NUMBER_COPY, test_case);
}

// An access violation inside a system library that the library handles itself (a probe of
// memory that is not there) is none of the program's, which goes on; one that nothing handles is
// run-time error 216, as in the program's own code.
TEST(SystemLibraryFault, IsARunTimeErrorOnlyWhenNothingHandlesIt) {
  const auto handled = transcript::run(SYSTEM_LIBRARY_FAULT, {.input = "handled\n"});
  EXPECT_EQ(handled.exit_code, 0);
  EXPECT_EQ(handled.output, "not readable\r\nno fault\r\n");
  const auto unhandled = transcript::run(SYSTEM_LIBRARY_FAULT, {.input = "unhandled\n"});
  EXPECT_EQ(unhandled.exit_code, 216);
  EXPECT_EQ(harness::report_problem(unhandled.output, 216), "") << unhandled.output;
}

}  // namespace
