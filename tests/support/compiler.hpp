#pragma once

// Compiles a source text against the library's headers, with each compiler found when the tests
// were configured (GCC, and Clang where installed), through the tests' one process runner.

#include <chrono>
#include <string>
#include <vector>

#include "process.hpp"

namespace compiler {

struct Compiled {
  int exit_code;
  std::string diagnostics;
};

// Syntax only, with every warning an error; the source is read from standard input as <stdin>.
inline Compiled compile(const std::string& compiler, const std::string& source) {
  harness::Command command{
      .arguments = {compiler, "-std=c++20", "-fsyntax-only", "-Wall", "-Wextra", "-Wpedantic",
                    "-Werror", "-fno-diagnostics-color", "-I" CONSOLE_SUPPORT_INCLUDE,
                    "-I" CONSOLE_SUPPORT_GENERATED_INCLUDE, "-x", "c++", "-"},
      .errors = harness::Stream::pipe(),
      .name = compiler + " on a source text"};
  const auto outcome = harness::run(command, source, std::chrono::seconds(120));
  return {outcome.code(), outcome.errors};
}

inline std::vector<std::string> compilers() {
  std::vector<std::string> found;
  for (const char* compiler : {GCC, CLANG}) {
    if (*compiler != '\0') found.emplace_back(compiler);
  }
  return found;
}

// "gcc" or "clang", for a test's name.
inline std::string name_of(const std::string& compiler) {
  return compiler.find("clang") != std::string::npos ? "clang" : "gcc";
}

}  // namespace compiler
