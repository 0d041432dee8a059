// The programs at a terminal: one Ctrl-D is the end of input at every kind of read, and a fault
// signal that another process sends ends a program as the system ends any process with it.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <string>

#include "terminal_session.hpp"

namespace {

using namespace std::chrono_literals;

constexpr auto deadline = 10s;
const std::string ctrl_d = "\x04";

// Collects what the terminal shows until it holds `text`; false at the deadline.
bool await_text(reliability::TerminalSession& session, const std::string& text) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (session.output().find(text) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left <= 0ms) return false;
    session.await_quiet(left, 20ms);
  }
  return true;
}

struct EndOfInput {
  const char* read;  // the kind of read that meets the Ctrl-D
  const char* program;
  std::string prompt;      // awaited before anything is typed
  std::string typed;       // typed before the Ctrl-D
  std::string before_end;  // awaited after the typed keys, before the Ctrl-D
  int exit_code;
  std::string last_output;  // what the terminal shows last
};

void PrintTo(const EndOfInput& end, std::ostream* out) {
  *out << end.read;
}

class OneCtrlD : public ::testing::TestWithParam<EndOfInput> {};

TEST_P(OneCtrlD, EndsTheInputAtOnce) {
  const EndOfInput& c = GetParam();
  reliability::TerminalSession session(c.program, {});
  ASSERT_TRUE(await_text(session, c.prompt)) << session.output();
  if (!c.typed.empty()) {
    session.type(c.typed);
    ASSERT_TRUE(await_text(session, c.before_end)) << session.output();
  }
  session.type(ctrl_d);
  ASSERT_TRUE(await_text(session, c.last_output)) << "one Ctrl-D was not enough:\n"
                                                  << session.output();
  const int status = session.wait(deadline);
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << session.output();
  EXPECT_EQ(WEXITSTATUS(status), c.exit_code) << session.output();
}

const std::string fifty = "AaBbCcDdEeFfGgHhIiJjKkLlMmNnOoPpQqRrSsTtUuVvWwXxYy";

INSTANTIATE_TEST_SUITE_P(
    Reads, OneCtrlD,
    ::testing::Values(
        // An empty token: run-time error 106 at the statement.
        EndOfInput{"number", POLYGONS, "first polygon:", "", "", 106, "Runtime error 106 at 0x"},
        // An empty sentence, then the end of input at the final wait too.
        EndOfInput{"string", LETTER_CENSUS, "Input your sentence: ", "", "", 0, "sentence: "},
        // Fifty characters and a Ctrl-D hand the sentence over without its line end: the string
        // is complete, and the line end's own read meets the end of input.
        EndOfInput{"line_end", LETTER_CENSUS, "Input your sentence: ", fifty + ctrl_d, fifty, 0,
                   "There is a letter y in an input sentence."},
        EndOfInput{"final_wait", POLYGONS, "first polygon:", "0\r0\r",
                   "none polygon is laying completely in other", 0,
                   "none polygon is laying completely in other"}),
    [](const auto& info) { return std::string(info.param.read); });

class SignalFromAnotherProcess : public ::testing::TestWithParam<int> {};

// The signals a fault raises, sent with kill while the program waits for input: no fault of the
// program, so no run-time error report, and the system's default action ends it.
TEST_P(SignalFromAnotherProcess, EndsTheProgramByTheSignalWithoutAReport) {
  // Their default action writes a core file, which a test has no use for.
  const rlimit no_core{0, 0};
  ASSERT_EQ(::setrlimit(RLIMIT_CORE, &no_core), 0);
  reliability::TerminalSession session(POLYGONS, {});
  ASSERT_TRUE(await_text(session, "first polygon:")) << session.output();
  session.signal(GetParam());
  const int status = session.wait(deadline);
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status << "\n" << session.output();
  EXPECT_EQ(WTERMSIG(status), GetParam());
  EXPECT_EQ(session.output().find("Runtime error"), std::string::npos) << session.output();
}

INSTANTIATE_TEST_SUITE_P(Faults, SignalFromAnotherProcess,
                         ::testing::Values(SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace
