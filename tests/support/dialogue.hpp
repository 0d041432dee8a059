#pragma once

// Dialogue tests: a program driven over a pipe that stays open, each answer sent only once the
// output before it has arrived, as another program or a person at a terminal would. The program
// must then end by itself, with its input still open.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace dialogue {

// Waits until the whole output so far is `output`, then sends `answer` with its line end.
struct Step {
  std::string output;
  std::string answer;
};

// Builds the steps of a case: what the program writes, then what is answered.
struct Script {
  std::vector<Step> steps;
  std::string output;

  Script& writes(const std::string& text) {
    output += text;
    return *this;
  }
  Script& answers(const std::string& answer) {
    steps.push_back({output, answer});
    return *this;
  }
};

// How the answers end their lines.
enum class LineEnds {
  lf,           // "4\n"
  cr,           // "4\r", the final Enter a lone CR
  cr_lf,        // "4\r\n"
  cr_lf_split,  // "4\r" now, its LF first in the next piece; the final Enter a lone CR
};

std::string name_of(LineEnds line_ends);

struct Case {
  std::string name;
  Script script;  // the last answer is the final Enter; its output is all the program writes
  int exit_code = 0;
  std::map<std::string, std::string> files_before{};
  std::map<std::string, std::string> files_after{};
};

// How the program is started.
struct Start {
  LineEnds line_ends = LineEnds::lf;
  // Standard input and output non-blocking, the output full when the program starts and read
  // only once the program waits for it.
  bool nonblocking = false;
};

// Runs the case and checks every step, the program's end with its input open, the output, the
// exit code and the files.
void expect_dialogue(const std::string& program, const Case& test_case, const Start& start = {});

// Every case with every kind of line end, for INSTANTIATE_TEST_SUITE_P.
struct Variant {
  Case test_case;
  LineEnds line_ends;
};
std::vector<Variant> with_every_line_end(const std::vector<Case>& cases);
std::string variant_name(const ::testing::TestParamInfo<Variant>& info);
inline void PrintTo(const Variant& variant, std::ostream* out) {
  *out << variant.test_case.name << " " << name_of(variant.line_ends);
}

}  // namespace dialogue
