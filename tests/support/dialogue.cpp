/*
 * Plays a scripted case against a child process in lockstep: a step's expected text is the whole
 * output so far, and its answer goes out only once that has arrived. The case's files are laid out
 * in a new folder before the start and compared after the end. The remaining functions multiply
 * cases by line-end style and name the resulting test parameters.
 */
#include "dialogue.hpp"

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>

#include "process.hpp"
#include "test_name.hpp"
#include "transcript.hpp"

namespace dialogue {

namespace fs = std::filesystem;

namespace {

// What the answer is sent as: the first answer of a split dialogue has no LF in front.
std::string piece(const std::string& answer, LineEnds line_ends, bool first) {
  switch (line_ends) {
    case LineEnds::lf:
      return answer + "\n";
    case LineEnds::cr:
      return answer + "\r";
    case LineEnds::cr_lf:
      return answer + "\r\n";
    case LineEnds::cr_lf_split:
      // Answers "4" and "5" go out as "4\r" and "\n5\r", so the LF arrives with the next answer
      // and the last one is never sent.
      return (first ? "" : "\n") + answer + "\r";
  }
  return answer;
}

}  // namespace

std::string name_of(LineEnds line_ends) {
  switch (line_ends) {
    case LineEnds::lf:
      return "lf";
    case LineEnds::cr:
      return "cr";
    case LineEnds::cr_lf:
      return "cr_lf";
    case LineEnds::cr_lf_split:
      return "cr_lf_split";
  }
  return "";
}

void expect_dialogue(const std::string& program, const Case& test_case, const Start& start) {
  using std::chrono::seconds;
  const fs::path folder = harness::new_folder("dialogue");
  for (const auto& [name, contents] : test_case.files_before) {
    // The stream is a temporary, so the file is flushed and closed before the program starts.
    std::ofstream(folder / name, std::ios::binary) << contents;
  }
  harness::Command command{transcript::command_line(program)};
  command.folder = folder;
  command.name = harness::test_name(test_case.name + " (" + program + ")");
  // The wrapper makes the program's standard streams non-blocking, its output full at first.
  if (start.nonblocking) command.wrapper = {SESSION_WRAPPER};
  harness::Child child(command);
  ASSERT_TRUE(child.started()) << child.failure();
  for (std::size_t i = 0; i < test_case.script.steps.size(); ++i) {
    const Step& step = test_case.script.steps[i];
    // A failed wait leaves the function here, since later answers would reach a program that is
    // not at the expected prompt.
    ASSERT_TRUE(child.await_output(step.output, seconds(10)))
        << "before answer " << i + 1 << ", waiting for\n"
        << step.output << "\nafter\n"
        << child.output();
    child.send(piece(step.answer, start.line_ends, i == 0));
  }
  // Not fatal, so that after a timeout the exit code, output and files are still compared.
  EXPECT_TRUE(child.await([&] { return !child.running(); }, seconds(10)))
      << "the program did not end with its input open; it wrote\n"
      << child.output();
  const harness::Outcome outcome = child.wait(seconds(10));
  EXPECT_EQ(outcome.exit_code, test_case.exit_code) << outcome.description();
  EXPECT_TRUE(transcript::same_bytes(test_case.script.output, outcome.output));
  // Only the listed files are compared; an additional file in the folder goes unnoticed.
  for (const auto& [name, contents] : test_case.files_after) {
    EXPECT_EQ(harness::read_file(folder / name), contents) << "in file " << name;
  }
}

std::vector<Variant> with_every_line_end(const std::vector<Case>& cases) {
  std::vector<Variant> variants;
  for (const Case& test_case : cases) {
    for (LineEnds line_ends :
         {LineEnds::lf, LineEnds::cr, LineEnds::cr_lf, LineEnds::cr_lf_split}) {
      variants.push_back({test_case, line_ends});
    }
  }
  return variants;
}

std::string variant_name(const ::testing::TestParamInfo<Variant>& info) {
  return info.param.test_case.name + "_" + name_of(info.param.line_ends);
}

}  // namespace dialogue
