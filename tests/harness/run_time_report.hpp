#pragma once

// The run-time error report that ends a program's output: "Runtime error N at 0xLLLLLLLL", the
// location again as "  0xLLLLLLLL", one such line per active routine (the last being the main
// routine's return into the start-up), and an empty line, each ended by CR LF. Needs no test
// framework, so that the fuzz drivers can build it too.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harness {

struct RunTimeReport {
  int code = 0;
  std::string location;               // eight uppercase hexadecimal digits
  std::vector<std::string> routines;  // the lines after the location line, innermost first
};

// The report at the end of `output`; none when it does not end with a well-formed one, and then
// `problem` (when given) says what is wrong.
std::optional<RunTimeReport> final_report(std::string_view output, std::string* problem = nullptr);

// What is wrong with the end of `output` for a program that ended with `exit_code` by a run-time
// error: no report, a malformed one, another code, or (when `routines` is given) another count of
// routine lines. Empty when nothing is.
std::string report_problem(std::string_view output, int exit_code,
                           std::optional<int> routines = std::nullopt);

}  // namespace harness
