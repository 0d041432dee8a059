// The runner itself, where a program misbehaves: one that hangs, one that stops reading, one that
// leaves a process of its own behind; and the terminal's resize, which screen tests rely on.

#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "process.hpp"
#include "terminal.hpp"

namespace {

using namespace std::chrono_literals;

// Whether process `pid` runs (a zombie does not).
bool alive(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const char state = line[line.rfind(')') + 2];
  return state != 'Z' && state != 'X';
}

TEST(Runner, DeadlineEndsTheProgramAndWhatItStarted) {
  harness::Command command{{"/bin/sh", "-c", "sleep 600 & echo $!; exec sleep 600"}};
  harness::Child child(command);
  ASSERT_TRUE(child.await_output("\n", 10s));
  const pid_t background = std::stoi(child.output());
  const harness::Outcome outcome = child.wait(500ms);
  EXPECT_TRUE(outcome.timed_out);
  EXPECT_EQ(outcome.signal, SIGKILL);
  EXPECT_FALSE(alive(background)) << "the program's own process outlived the deadline";
}

TEST(Runner, ProgramThatStopsReadingDoesNotEndTheTest) {
  harness::Command command{{"/bin/sh", "-c", "exec 0<&-; echo closed"}};
  harness::Child child(command);
  ASSERT_TRUE(child.await_output("closed", 10s));
  // More than a pipe holds: without SIGPIPE ignored, the write would end the test.
  EXPECT_FALSE(child.send(std::string(1 << 20, 'x'), 10s));
  EXPECT_TRUE(child.input_refused());
  EXPECT_EQ(child.wait(10s).exit_code, 0);
}

TEST(Runner, WaitCoversWhatTheProgramLeftInItsProcessGroup) {
  const std::filesystem::path folder = harness::new_folder("runner");
  // The program ends at once; what it started writes a file a moment later, holding no pipe.
  harness::Command command{
      {"/bin/sh", "-c", "(sleep 0.2; echo late > file) </dev/null >/dev/null 2>&1 &"}};
  command.folder = folder;
  const harness::Outcome outcome = harness::run(command, "", 10s);
  EXPECT_FALSE(outcome.timed_out);
  EXPECT_EQ(outcome.exit_code, 0);
  std::ifstream file(folder / "file");
  std::string text;
  EXPECT_TRUE(std::getline(file, text) && text == "late") << "the wait ended before it did";
  std::filesystem::remove_all(folder);
}

// A new size reaches the program as SIGWINCH, and the terminal's emulator takes it too.
TEST(Terminal, ResizeReachesTheProgram) {
  harness::Terminal terminal(harness::on_terminal(
      {"/bin/sh", "-c", "trap 'stty size' WINCH; echo ready; while :; do sleep 0.1; done"}));
  ASSERT_TRUE(terminal.wait_for([&] { return terminal.row(1) == "ready"; }, 10s))
      << terminal.dump();
  terminal.resize({100, 30});
  EXPECT_TRUE(terminal.wait_for([&] { return terminal.row(2) == "30 100"; }, 10s))
      << terminal.dump();
  EXPECT_EQ(terminal.columns(), 100);
  EXPECT_EQ(terminal.rows(), 30);
}

// The emulator answers the program's queries unless told not to, and shows what the test draws
// on it as another program's output, which the program does not get.
TEST(Terminal, AnswersQueriesUnlessToldNotAndShowsWhatIsDrawn) {
  const std::string script =
      "stty -echo -icanon; printf '\\033[6n'; head -c 6 | od -An -c | tr -s ' '";
  for (const bool answers : {true, false}) {
    SCOPED_TRACE(answers ? "answers" : "does not answer");
    harness::Terminal terminal(harness::on_terminal({"/bin/sh", "-c", script}), answers);
    // Without an answer the first six bytes the program reads are the test's.
    if (!answers) {
      ASSERT_TRUE(terminal.child().await_output("\x1b[6n", 10s));
      terminal.press("abcdef");
    }
    EXPECT_TRUE(terminal.wait_for(
        [&] { return terminal.row(1) == (answers ? " 033 [ 1 ; 1 R" : " a b c d e f"); }, 10s))
        << terminal.dump();
    EXPECT_EQ(terminal.wait_for_end(10s).exit_code, 0);
    terminal.draw("\x1b[5;3Hdrawn");
    EXPECT_EQ(terminal.row(5), "  drawn");
    EXPECT_EQ(terminal.output().find("drawn"), std::string::npos);
  }
}

// The fields of /proc/<pid>/stat after the name: the state is the first, the terminal's
// foreground group the sixth.
std::vector<std::string> status_of(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  std::istringstream fields(line.substr(line.rfind(')') + 1));
  return {std::istream_iterator<std::string>(fields), std::istream_iterator<std::string>()};
}

// Under job control the program is the terminal's foreground group and not its session's
// leader: SIGTSTP stops it as at a shell, and its end is the outcome.
TEST(Terminal, JobControlLetsTheKernelStopTheProgram) {
  harness::Command command = harness::on_terminal({"/bin/sh", "-c", "echo $$; read line; exit 7"});
  command.job_control = true;
  harness::Terminal terminal(command);
  ASSERT_TRUE(terminal.started()) << terminal.failure();
  const pid_t program = terminal.child().pid();
  ASSERT_TRUE(terminal.wait_for([&] { return terminal.row(1) == std::to_string(program); }, 10s))
      << "not the program's process id" << terminal.dump();
  const std::vector<std::string> fields = status_of(program);
  ASSERT_GE(fields.size(), 6u);
  EXPECT_EQ(fields[2], std::to_string(program)) << "no process group of its own";
  EXPECT_NE(fields[3], std::to_string(program)) << "it leads its session";
  EXPECT_EQ(fields[5], std::to_string(program)) << "not the terminal's foreground";

  terminal.signal(SIGTSTP);
  EXPECT_TRUE(harness::poll_for([&] { return status_of(program).at(0) == "T"; }, 10s, 5ms))
      << "SIGTSTP did not stop it";
  terminal.signal(SIGCONT);
  EXPECT_TRUE(harness::poll_for([&] { return status_of(program).at(0) != "T"; }, 10s, 5ms));
  terminal.press("go\r");
  const harness::Outcome outcome = terminal.wait_for_end(10s);
  EXPECT_EQ(outcome.exit_code, 7) << outcome.description();

  // A signal that ends the program is the outcome's too.
  harness::Command ended = harness::on_terminal({"/bin/sh", "-c", "kill -TERM $$"});
  ended.job_control = true;
  EXPECT_EQ(harness::run(ended, "", 10s).signal, SIGTERM);
}

}  // namespace
