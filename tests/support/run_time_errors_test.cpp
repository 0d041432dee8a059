// Run-time errors that do not come from an I/O result, and the report's form, checked on a
// real program that raises each fault on request.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "process.hpp"
#include "transcript.hpp"

namespace {

struct FaultCase {
  const char* fault;
  int error;
};

void PrintTo(const FaultCase& c, std::ostream* out) {
  *out << c.fault << " gives " << c.error;
}

class ProcessorException : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ProcessorException, BecomesItsRunTimeError) {
  const auto& c = GetParam();
  const auto run = transcript::run(FAULT_TRIGGER, {.input = std::string(c.fault) + "\n"});
  EXPECT_FALSE(run.signalled);
  EXPECT_EQ(run.exit_code, c.error);
  // An error in the main routine: the location, then its return into the start-up.
  EXPECT_TRUE(transcript::same_bytes(transcript::report(c.error, 1), run.output));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ProcessorException,
    ::testing::Values(FaultCase{"integer_division", 200}, FaultCase{"real_division", 200},
                      FaultCase{"overflow", 205}, FaultCase{"overflow_then_halt", 205},
                      FaultCase{"overflow_then_end", 205}, FaultCase{"invalid", 207},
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
  const harness::Outcome outcome =
      harness::run(harness::on_terminal(transcript::command_line(FAULT_TRIGGER)), "stack\n",
                   std::chrono::seconds(20));
  EXPECT_EQ(outcome.exit_code, 202) << outcome.description();
  std::size_t lines = 0;
  for (auto at = outcome.output.find("  0x"); at != std::string::npos;
       at = outcome.output.find("  0x", at + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, 1u + 9u) << outcome.output;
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

TEST(RunTimeErrors, OutputThatCannotBeWrittenIs101) {
  harness::Command full{transcript::command_line(FAULT_TRIGGER)};
  full.output = harness::Stream::file("/dev/full");
  EXPECT_EQ(harness::run(full, "none\n", std::chrono::seconds(20)).exit_code, 101);

  // The reader has gone before the program writes: a write error, not death by SIGPIPE.
  int reader_gone[2];
  ASSERT_EQ(::pipe(reader_gone), 0);
  ::close(reader_gone[0]);
  harness::Command no_reader{transcript::command_line(FAULT_TRIGGER)};
  no_reader.output = harness::Stream::descriptor(reader_gone[1]);
  const harness::Outcome outcome = harness::run(no_reader, "none\n", std::chrono::seconds(20));
  ::close(reader_gone[1]);
  EXPECT_EQ(outcome.exit_code, 101) << outcome.description();
}

}  // namespace
