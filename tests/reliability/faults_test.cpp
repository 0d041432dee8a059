// Faults from outside the console programs: output that cannot be written, input that ends or
// is not there at each read, memory that cannot be had, and signals that interrupt a read or a
// write. None of them may hang a program or end it by a signal.

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "child.hpp"
#include "process.hpp"
#include "test_name.hpp"
#include "transcript.hpp"

namespace {

using namespace std::chrono_literals;
using reliability::ends_with_report;
using reliability::Launch;
using reliability::signal_pending;
using reliability::waits_in;

// A program's standard dialogue, one answer per line, and what each answer is read as:
// N a number, S a string, E the final wait for Enter.
struct Dialogue {
  std::string program;
  std::string path;
  std::vector<std::string> answers;
  std::string kinds;
  std::string file_f{};  // number_copy reads "f"
};

void PrintTo(const Dialogue& dialogue, std::ostream* out) {
  *out << dialogue.program;
}

std::vector<Dialogue> dialogues() {
  return {
      {"polygons",
       POLYGONS,
       {"4", "0 0", "0 10", "10 10", "10 0", "3", "1 1", "1 2", "2 1", ""},
       "NNNNNNNNNE"},
      {"students",
       STUDENTS,
       {"Ivanov Ivan", "A1", "5",           "5",  "4",
        "5",           "5",  "Petrov Petr", "B2", "3",
        "4",           "3",  "4",           "3",  "Sidorov Sidor",
        "A0",          "5",  "4",           "5",  "4",
        "5",           ""},
       "SSNNNNNSSNNNNNSSNNNNNE"},
      {"word_list", WORD_LIST, {"3", "tree", "egg", "rat", ""}, "NSSSE"},
      {"number_copy", NUMBER_COPY, {""}, "E", "3\n1\n2\n"},
      {"array_maxima", ARRAY_MAXIMA, {""}, "E"},
      {"letter_census", LETTER_CENSUS, {"Hello World", ""}, "SE"},
      {"substring_count",
       SUBSTRING_COUNT,
       {"v", "o", "n", "d", "x", "x", "x", "x", "x", "x", "x",
        "x", "x", "x", "x", "x", "x", "x", "x", "x", ""},
       std::string(20, 'S') + "E"},
  };
}

std::string lines(const Dialogue& dialogue, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += dialogue.answers[i] + "\n";
  return text;
}

Launch launch_of(const Dialogue& dialogue) {
  Launch launch;
  launch.program = dialogue.path;
  launch.folder = reliability::new_folder();
  std::ofstream(std::filesystem::path(launch.folder) / "f", std::ios::binary) << dialogue.file_f;
  launch.input = lines(dialogue, dialogue.answers.size());
  return launch;
}

std::string dialogue_name(const ::testing::TestParamInfo<Dialogue>& info) {
  return info.param.program;
}

class OutputFails : public ::testing::TestWithParam<Dialogue> {};

TEST_P(OutputFails, OnAFullDeviceWithDiskWriteError) {
  Launch launch = launch_of(GetParam());
  launch.output_fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(launch.output_fd, 0);
  const auto ending = reliability::run(launch, 20s);
  ::close(launch.output_fd);
  EXPECT_FALSE(ending.timed_out);
  EXPECT_EQ(ending.signal, 0);
  EXPECT_EQ(ending.exit_code, 101);
}

TEST_P(OutputFails, OnAPipeWithoutReaderWithDiskWriteErrorAndNoSignal) {
  Launch launch = launch_of(GetParam());
  int pipe_fds[2];
  ASSERT_EQ(::pipe2(pipe_fds, O_CLOEXEC), 0);
  ::close(pipe_fds[0]);
  launch.output_fd = pipe_fds[1];
  const auto ending = reliability::run(launch, 20s);
  ::close(pipe_fds[1]);
  EXPECT_FALSE(ending.timed_out);
  EXPECT_EQ(ending.signal, 0) << "ended by signal " << ending.signal;
  EXPECT_EQ(ending.exit_code, 101);
}

INSTANTIATE_TEST_SUITE_P(Programs, OutputFails, ::testing::ValuesIn(dialogues()), dialogue_name);

// Standard input ends after `answered` answers: a number read at the end of input does not
// convert (106 at the first number left); a string read gives an empty string and the final
// wait passes, so a dialogue whose remaining reads are strings ends normally.
struct Cut {
  Dialogue dialogue;
  std::size_t answered;
};

void PrintTo(const Cut& cut, std::ostream* out) {
  *out << cut.dialogue.program << " after " << cut.answered << " answers";
}

std::vector<Cut> cuts() {
  std::vector<Cut> all;
  for (const auto& dialogue : dialogues()) {
    for (std::size_t answered = 0; answered < dialogue.answers.size(); ++answered) {
      all.push_back({dialogue, answered});
    }
  }
  return all;
}

class InputEnds : public ::testing::TestWithParam<Cut> {};

TEST_P(InputEnds, AsTheReadingRulesSayAndNeverHangs) {
  const auto& [dialogue, answered] = GetParam();
  Launch launch = launch_of(dialogue);
  launch.input = lines(dialogue, answered);
  const auto ending = reliability::run(launch, 20s);
  ASSERT_FALSE(ending.timed_out);
  EXPECT_EQ(ending.signal, 0);
  const bool number_left = dialogue.kinds.find('N', answered) != std::string::npos;
  if (number_left) {
    EXPECT_EQ(ending.exit_code, 106);
    EXPECT_TRUE(ends_with_report(ending.output, 106)) << ending.output;
  } else {
    EXPECT_EQ(ending.exit_code, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, InputEnds, ::testing::ValuesIn(cuts()),
                         [](const ::testing::TestParamInfo<Cut>& info) {
                           return info.param.dialogue.program + "_after_" +
                                  std::to_string(info.param.answered);
                         });

class InputClosed : public ::testing::TestWithParam<Dialogue> {};

// With no descriptor 0 the first read fails as an invalid handle (6): a report, not a hang.
// number_copy opens its files first, which then take descriptor 0, so only its final wait
// meets the closed input.
TEST_P(InputClosed, EndsWithTheInvalidHandleError) {
  Launch launch = launch_of(GetParam());
  launch.input_fd = -1;
  const auto ending = reliability::run(launch, 20s);
  ASSERT_FALSE(ending.timed_out);
  EXPECT_EQ(ending.signal, 0);
  EXPECT_EQ(ending.exit_code, 6);
  EXPECT_TRUE(ends_with_report(ending.output, 6)) << ending.output;
}

INSTANTIATE_TEST_SUITE_P(Programs, InputClosed, ::testing::ValuesIn(dialogues()), dialogue_name);

#ifndef SHIMS_UNAVAILABLE

std::string read_text(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every allocation of a run fails in turn: the run ends normally (the allocation was one the C++
// runtime can do without) or with the report for 203, never by a signal.
TEST(AllocationFails, WordListEndsWithOutOfMemoryAtEveryRecord) {
  const Dialogue dialogue = dialogues()[2];
  Launch launch = launch_of(dialogue);
  const std::string count_file = launch.folder + "/count";
  launch.environment = {{"LD_PRELOAD", FAIL_ALLOCATION}, {"ALLOCATION_COUNT", count_file}};
  const auto normal = reliability::run(launch, 20s);
  ASSERT_EQ(normal.exit_code, 0);
  const int allocations = std::stoi(read_text(count_file));
  int out_of_memory = 0;
  for (int failing = 1; failing <= allocations; ++failing) {
    launch.environment["FAIL_ALLOCATION"] = std::to_string(failing);
    const auto ending = reliability::run(launch, 20s);
    ASSERT_FALSE(ending.timed_out) << "allocation " << failing;
    ASSERT_EQ(ending.signal, 0) << "allocation " << failing;
    if (ending.exit_code == 203) {
      ++out_of_memory;
      EXPECT_TRUE(ends_with_report(ending.output, 203)) << ending.output;
    } else {
      EXPECT_EQ(ending.exit_code, 0) << "allocation " << failing;
      EXPECT_EQ(ending.output, normal.output) << "allocation " << failing;
    }
  }
  // Three words make three records in each list.
  EXPECT_GE(out_of_memory, 6);
}

// A program that waits in a read or a write while SIGUSR1 arrives (given a handler by the
// preloaded library, as a program that handles signals would have) carries on as if nothing
// had happened.

struct Interruption {
  std::string name;
  Dialogue dialogue;
  std::size_t words{};  // word_list with many words: its output fills a small pipe
  bool in_write{};
};

void PrintTo(const Interruption& interruption, std::ostream* out) {
  *out << interruption.name;
}

class Interrupted : public ::testing::TestWithParam<Interruption> {};

TEST_P(Interrupted, CallIsResumedNotReported) {
  const auto& param = GetParam();
  Launch reference = launch_of(param.dialogue);
  if (param.words > 0) {
    reference.input = std::to_string(param.words) + "\n";
    for (std::size_t i = 1; i <= param.words; ++i)
      reference.input += "word" + std::to_string(i) + "\n";
    reference.input += "\n";
  }
  const auto expected = reliability::run(reference, 60s);
  ASSERT_EQ(expected.exit_code, 0);

  const std::string count_file = reference.folder + "/interrupts";
  harness::Command command{transcript::command_line(reference.program)};
  command.folder = reference.folder;
  command.environment = {{"LD_PRELOAD", INTERRUPT_CALLS}, {"INTERRUPT_COUNT", count_file}};
  // The smallest pipe, so that the program's writes wait for the reader.
  command.output_pipe_size = 4096;
  command.name = harness::test_name(param.name);
  harness::Child child(command);
  ASSERT_TRUE(child.started()) << child.failure();
  // The interruptions the program has counted so far, of reads or of writes.
  const auto interruptions = [&](long call) {
    unsigned long reads = 0, writes = 0;
    if (std::sscanf(read_text(count_file).c_str(), "reads %lu writes %lu", &reads, &writes) != 2) {
      return 0ul;
    }
    return call == SYS_write ? writes : reads;
  };
  // SIGUSR1 whenever the program waits in the call, until it has been interrupted `per_wait`
  // times more (at each answer it reads, or in its one long wait to write). One signal at a
  // time: two sent before the first is taken would make one, and a signal can come just as the
  // call ends anyway, interrupting nothing.
  const unsigned long per_wait = param.in_write ? 20 : 3;
  const auto interrupt = [&](long call, int descriptor) {
    const unsigned long goal = interruptions(call) + per_wait;
    return harness::poll_for(
        [&] {
          if (interruptions(call) >= goal) return true;
          if (!signal_pending(child.pid(), SIGUSR1) && waits_in(child.pid(), call, descriptor)) {
            child.signal(SIGUSR1);
          }
          return false;
        },
        10s, 1ms);
  };
  unsigned long waits = 0;
  if (param.in_write) {
    // All answers at once; the output is left unread while the signals come.
    ASSERT_TRUE(child.send(reference.input));
    ASSERT_TRUE(interrupt(SYS_write, STDOUT_FILENO)) << "no write was interrupted";
    ++waits;
  } else {
    // Each answer once the program waits for it.
    for (char c : reference.input) {
      if (c == '\n') {
        ASSERT_TRUE(interrupt(SYS_read, STDIN_FILENO)) << "no read was interrupted";
        ++waits;
      }
      ASSERT_TRUE(child.send(std::string(1, c)));
    }
  }
  const harness::Outcome outcome = child.wait(60s);
  ASSERT_FALSE(outcome.timed_out);
  ASSERT_TRUE(outcome.exit_code.has_value()) << outcome.description();
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_EQ(outcome.output, expected.output);
  // The counts at exit take in every interruption.
  EXPECT_GE(interruptions(param.in_write ? SYS_write : SYS_read), per_wait * waits);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, Interrupted,
    ::testing::Values(Interruption{"polygons_reads", dialogues()[0]},
                      Interruption{"students_reads", dialogues()[1]},
                      Interruption{"word_list_writes", dialogues()[2], 400, true}),
    [](const ::testing::TestParamInfo<Interruption>& info) { return info.param.name; });

#endif

}  // namespace
