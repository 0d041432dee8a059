/*
 * Parses the run-time error report that must close a program's output and puts the first mismatch
 * into words. `final_report` works on one shrinking view of the text: `next_line` cuts lines off
 * its front, so the checks have to run in the order of the lines. `report_problem` sits on top and
 * compares a well-formed report with the exit code and, if asked, with a count of routines.
 */
#include "run_time_report.hpp"

namespace harness {

namespace {

constexpr std::string_view first_words = "Runtime error ";
constexpr std::string_view line_end = "\r\n";

bool is_location(std::string_view digits) {
  if (digits.size() != 8) return false;
  for (char c : digits) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

// Takes the next line, without its CR LF, off `text`; none when no CR LF is left.
std::optional<std::string_view> next_line(std::string_view& text) {
  const std::size_t end = text.find(line_end);
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view line = text.substr(0, end);
  text.remove_prefix(end + line_end.size());
  return line;
}

// The digits of a stack line "  0xLLLLLLLL"; none for any other line.
std::optional<std::string_view> stack_line(std::string_view line) {
  // The prefix test comes first, so `substr(4)` stays inside the line. With exactly eight digits
  // required, only a line of 12 characters passes.
  if (!line.starts_with("  0x") || !is_location(line.substr(4))) return std::nullopt;
  return line.substr(4);
}

}  // namespace

std::optional<RunTimeReport> final_report(std::string_view output, std::string* problem) {
  const auto fail = [&](std::string why) -> std::optional<RunTimeReport> {
    if (problem != nullptr) *problem = std::move(why);
    return std::nullopt;
  };
  // Searching from the end picks the last report, whatever similar words the output holds before
  // it.
  const std::size_t start = output.rfind(first_words);
  if (start == std::string_view::npos) return fail("no \"Runtime error\" line");
  std::string_view rest = output.substr(start);
  const auto first = next_line(rest);
  if (!first) return fail("the \"Runtime error\" line has no CR LF");
  RunTimeReport report;
  std::string_view words = first->substr(first_words.size());
  const std::size_t at = words.find(" at 0x");
  // In `201 at 0x0040A1B2` the code ends at 3 and the location starts at 3 + 6 = 9. At most five
  // digits get through, so the code built below can't exceed 99999.
  if (at == 0 || at == std::string_view::npos || at > 5) {
    return fail("no code and \" at 0x\" in \"" + std::string(*first) + "\"");
  }
  for (char c : words.substr(0, at)) {
    if (c < '0' || c > '9') return fail("the code is not decimal: \"" + std::string(*first) + "\"");
    report.code = report.code * 10 + (c - '0');
  }
  // `words` holds at least one digit here, since `at` is not 0. A code of plain `0` is refused
  // too.
  if (words[0] == '0') return fail("the code has a leading zero");
  if (!is_location(words.substr(at + 6))) {
    return fail("the location is not eight uppercase hexadecimal digits: \"" + std::string(*first) +
                "\"");
  }
  report.location = std::string(words.substr(at + 6));
  const auto second = next_line(rest);
  // A missing line is caught first; a line of another form gives an empty optional, which never
  // equals the location.
  if (!second || stack_line(*second) != std::optional<std::string_view>(report.location)) {
    return fail("the second line is not the location again");
  }
  for (;;) {
    const auto line = next_line(rest);
    if (!line) return fail("no empty line ends the report");
    if (line->empty()) break;
    const auto digits = stack_line(*line);
    if (!digits) return fail("not a stack line: \"" + std::string(*line) + "\"");
    report.routines.emplace_back(*digits);
  }
  if (report.routines.empty()) return fail("no stack line after the location");
  if (!rest.empty()) return fail("output follows the report's empty line");
  return report;
}

std::string report_problem(std::string_view output, int exit_code, std::optional<int> routines) {
  std::string problem;
  const auto report = final_report(output, &problem);
  if (!report) return problem;
  if (report->code != exit_code) {
    return "the report's code " + std::to_string(report->code) + " is not the exit code " +
           std::to_string(exit_code);
  }
  if (routines && static_cast<int>(report->routines.size()) != *routines) {
    return std::to_string(report->routines.size()) + " routine lines instead of " +
           std::to_string(*routines);
  }
  return "";
}

}  // namespace harness
