#pragma once

// Compiles a source text against the library's headers, with each compiler found when the tests
// were configured (GCC, and Clang where installed), through the tests' one process runner.

#include <chrono>
#include <ostream>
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
                    "-I" CONSOLE_SUPPORT_PROCESSOR_INCLUDE, "-I" CONSOLE_SUPPORT_GENERATED_INCLUDE,
                    "-x", "c++", "-"},
      .errors = harness::Stream::pipe(),
      .name = compiler + " on a source text"};
  const auto outcome = harness::run(command, source, std::chrono::seconds(120));
  return {outcome.code(), outcome.errors};
}

// A compiler as a test's parameter: its command, and "gcc" or "clang" for the test's name.
struct Compiler {
  std::string command;
  std::string name;
};

inline void PrintTo(const Compiler& compiler, std::ostream* out) {
  *out << compiler.name;
}

inline std::vector<Compiler> compilers() {
  std::vector<Compiler> found;
  if (*GCC != '\0') found.push_back({GCC, "gcc"});
  if (*CLANG != '\0') found.push_back({CLANG, "clang"});
  return found;
}

}  // namespace compiler
