// Run-time errors that do not come from an I/O result, and the report's form, checked on a
// real program that raises each fault on request.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include "transcript.hpp"

namespace {

struct FaultCase {
  const char* fault;
  int error;
};

class ProcessorException : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ProcessorException, BecomesItsRunTimeError) {
  const auto& c = GetParam();
  const auto run = transcript::run(FAULT_TRIGGER, {.input = std::string(c.fault) + "\n"});
  EXPECT_FALSE(run.signalled);
  EXPECT_EQ(run.exit_code, c.error);
  // An error in the main routine: the location, then its return into the start-up.
  EXPECT_TRUE(transcript::same_bytes(transcript::report(c.error, 1), run.output));
}

INSTANTIATE_TEST_SUITE_P(Faults, ProcessorException,
                         ::testing::Values(FaultCase{"integer_division", 200},
                                           FaultCase{"real_division", 200},
                                           FaultCase{"overflow", 205}, FaultCase{"invalid", 207},
                                           FaultCase{"access", 216}, FaultCase{"illegal", 217}),
                         [](const auto& info) { return std::string(info.param.fault); });

// The report's lines after the first: the location, one line per active routine, an empty line.
std::size_t stack_lines(const std::string& output) {
  std::size_t count = 0;
  for (std::size_t at = output.find("\r\n  0x"); at != std::string::npos;
       at = output.find("\r\n  0x", at + 1)) {
    ++count;
  }
  return count;
}

TEST(RunTimeErrors, StackOverflowIsReportedWithAtMost257RoutinesToAPipe) {
  const auto run = transcript::run(FAULT_TRIGGER, {.input = "stack\n"});
  EXPECT_FALSE(run.signalled);
  EXPECT_EQ(run.exit_code, 202);
  ASSERT_EQ(run.output.rfind("Runtime error 202 at 0x", 0), 0u) << run.output.substr(0, 200);
  EXPECT_EQ(stack_lines(run.output), 1u + 257u);
  EXPECT_TRUE(run.output.ends_with("\r\n\r\n"));
}

TEST(RunTimeErrors, ReportToATerminalListsAtMostNineRoutines) {
  int terminal = -1;
  const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child == 0) {
    ::execl(FAULT_TRIGGER, FAULT_TRIGGER, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ASSERT_GT(child, 0);
  const std::string answer = "stack\n";
  ASSERT_EQ(::write(terminal, answer.data(), answer.size()), static_cast<ssize_t>(answer.size()));
  std::string output;
  char chunk[4096];
  for (ssize_t count; (count = ::read(terminal, chunk, sizeof chunk)) > 0;)
    output.append(chunk, count);
  ::close(terminal);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 202);
  std::size_t lines = 0;
  for (auto at = output.find("  0x"); at != std::string::npos; at = output.find("  0x", at + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, 1u + 9u) << output;
}

TEST(RunTimeErrors, FailureInsideAProcedureAddsItsStackLine) {
  const auto run = transcript::run(FAULT_TRIGGER, {.input = "in_procedure\nabc\n"});
  EXPECT_EQ(run.exit_code, 106);
  EXPECT_TRUE(transcript::same_bytes(transcript::report(106, 2), run.output));
}

TEST(RunTimeErrors, MemoryThatCannotBeHadIs203) {
  // The sanitizer's allocator would otherwise stop the process itself.
  ::setenv("ASAN_OPTIONS", "allocator_may_return_null=1", 1);
  const auto run = transcript::run(FAULT_TRIGGER, {.input = "memory\n"});
  EXPECT_EQ(run.exit_code, 203);
  EXPECT_EQ(run.output.rfind("Runtime error 203 at 0x", 0), 0u) << run.output;
}

TEST(RunTimeErrors, NormalEndAfterTheStatementsIsExitCode0) {
  const auto run = transcript::run(FAULT_TRIGGER, {.input = "none\n"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.output, "no fault\r\n");
}

// Runs a bash command line; its exit status, or 128 + the signal that ended it.
int shell(const std::string& command) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::execl("/bin/bash", "bash", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(RunTimeErrors, OutputThatCannotBeWrittenIs101) {
  const std::string program = FAULT_TRIGGER;
  EXPECT_EQ(shell("echo none | '" + program + "' >/dev/full"), 101);
  // The reader has gone before the program writes: a write error, not death by SIGPIPE.
  EXPECT_EQ(shell("(sleep 0.2; echo none) | '" + program + "' | true; exit ${PIPESTATUS[1]}"), 101);
}

}  // namespace
