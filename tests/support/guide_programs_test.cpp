// The programs that docs/writing-programs.md shows whole compile, without a warning, with each
// compiler: the guide cannot drift from the library.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "compiler.hpp"

namespace {

// The guide's C++ blocks that are whole programs (they define main_program).
std::vector<std::string> guide_programs() {
  std::ifstream guide(CONSOLE_SUPPORT_GUIDE);
  std::vector<std::string> programs;
  std::string block;
  bool in_block = false;
  for (std::string line; std::getline(guide, line);) {
    if (!in_block && line == "```cpp") {
      in_block = true;
      block.clear();
    } else if (in_block && line == "```") {
      in_block = false;
      if (block.find("void main_program()") != std::string::npos) programs.push_back(block);
    } else if (in_block) {
      block += line + "\n";
    }
  }
  return programs;
}

class GuidePrograms : public ::testing::TestWithParam<compiler::Compiler> {};

TEST_P(GuidePrograms, Compile) {
  const auto programs = guide_programs();
  // The guide's first program and its disk-file program, at least.
  ASSERT_GE(programs.size(), 2u);
  for (const auto& program : programs) {
    const auto compiled = compiler::compile(GetParam().command, program);
    EXPECT_EQ(compiled.exit_code, 0) << program << compiled.diagnostics;
    EXPECT_EQ(compiled.diagnostics, "") << program;
  }
}

INSTANTIATE_TEST_SUITE_P(Compilers, GuidePrograms, ::testing::ValuesIn(compiler::compilers()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
