// A console program's whole run over arbitrary standard input (and, for number_copy, an
// arbitrary file "f"). Each input starts the real executable, built with the sanitizers, as a
// child process in a working folder of its own, through the tests' runner. The run must end
// within two seconds, by an exit code the program may give, with a well-formed report for a
// run-time error (the tests' checker), and with nothing on standard error (where a sanitizer
// would report).
//
// The program runs in another process, so its coverage does not reach the fuzzer: the inputs
// are mutations of the seed corpus, not steered by the program's branches.

#include <fuzzer/FuzzedDataProvider.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>

#include "process.hpp"
#include "run_time_report.hpp"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view program_name = PROGRAM_NAME;
constexpr auto deadline = std::chrono::seconds(2);

// Run-time errors each program's input can lead to: a number that does not convert, and a
// floating-point overflow in the programs that compute with reals.
std::set<int> allowed_exit_codes() {
  if (program_name == "polygons" || program_name == "students") return {0, 106, 205};
  if (program_name == "word_list") return {0, 1, 106};
  if (program_name == "number_copy") return {0, 106};
  return {0};
}

fs::path working_folder;

[[noreturn]] void fail(const std::string& what, const harness::Outcome& outcome) {
  std::fprintf(stderr, "%s: %s (%s)\n--- standard output:\n%s\n--- standard error:\n%s\n",
               PROGRAM_NAME, what.c_str(), outcome.description().c_str(), outcome.output.c_str(),
               outcome.errors.c_str());
  std::abort();
}

harness::Outcome run(const std::string& input) {
  harness::Command command{{PROGRAM_PATH}};
  command.folder = working_folder;
  command.errors = harness::Stream::pipe();
  // Exit codes of their own, so that a sanitizer's end cannot pass for the program's.
  command.environment = {{"ASAN_OPTIONS", "exitcode=86:detect_leaks=1"},
                         {"UBSAN_OPTIONS", "exitcode=87:halt_on_error=1:print_stacktrace=1"}};
  return harness::run(command, input, deadline);
}

void check(const harness::Outcome& outcome) {
  if (outcome.timed_out) fail("did not end within two seconds", outcome);
  if (!outcome.errors.empty()) fail("wrote to standard error", outcome);
  if (!outcome.exit_code) fail("ended by a signal", outcome);
  const int code = *outcome.exit_code;
  if (allowed_exit_codes().count(code) == 0) fail("exit code not allowed", outcome);
  if (code == 0 || (program_name == "word_list" && code == 1)) return;
  const std::string problem = harness::report_problem(outcome.output, code);
  if (!problem.empty()) fail(problem, outcome);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  working_folder = harness::new_folder("program-fuzz");
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(working_folder, ignored);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  if (program_name == "number_copy") {
    // The file first, then standard input.
    FuzzedDataProvider provider(data, size);
    std::ofstream(working_folder / "f", std::ios::binary) << provider.ConsumeRandomLengthString();
    input = provider.ConsumeRemainingBytesAsString();
  }
  check(run(input));
  std::error_code ignored;
  fs::remove(working_folder / "g", ignored);
  return 0;
}
