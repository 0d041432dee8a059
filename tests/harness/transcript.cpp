/*
 * Runs a program on a case's input in a new folder and compares its output, exit code and files
 * with the expected ones. `run` does the launching and collecting; `expect_transcript` calls it
 * and judges the result with `same_bytes` and the report checker. `Session` drives a child step by
 * step instead, but builds its command with the same `command_for`, so both honour the launcher
 * variables. In expected texts, `any_hex_digit` takes the place of digits that can't be known
 * beforehand.
 */
#include "transcript.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "run_time_report.hpp"
#include "test_name.hpp"

namespace transcript {

namespace fs = std::filesystem;

namespace {

void write_file(const fs::path& path, const std::string& contents) {
  // Binary mode writes line ends as the case gives them, with no translation.
  std::ofstream out(path, std::ios::binary);
  out << contents;
}

// Shows control characters so that a difference in line ends can be seen.
std::string visible(const std::string& text) {
  std::string shown;
  for (unsigned char c : text) {
    if (c == '\r') {
      shown += "\\r";
    } else if (c == '\n') {
      // A real line break follows the visible `\n`, so the message keeps the layout of the text.
      shown += "\\n\n";
    } else if (c == static_cast<unsigned char>(any_hex_digit)) {
      shown += '#';
    } else if (c < 32 || c >= 127) {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02X", c);
      shown += code;
    } else {
      shown += static_cast<char>(c);
    }
  }
  return shown;
}

bool is_upper_hex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

harness::Command command_for(const std::string& program, const std::string& case_name) {
  harness::Command command{command_line(program)};
  command.name = harness::test_name(case_name.empty() ? program : case_name + " (" + program + ")");
  return command;
}

}  // namespace

std::vector<std::string> command_line(const std::string& program) {
  const char* launcher = std::getenv("TRANSCRIPT_LAUNCHER");
  if (launcher == nullptr || *launcher == '\0') return {program};
  const auto variable = [](const char* name) {
    const char* value = std::getenv(name);
    return std::string(value != nullptr ? value : "");
  };
  const std::string from = variable("TRANSCRIPT_BUILD_FOLDER");
  // The added slash keeps a sibling folder from matching: with `/b/out`, `/b/out2/p` is left as it
  // is. For `/b/out/t/p`, the part carried over below is `/t/p`, slash included.
  if (from.empty() || !program.starts_with(from + "/")) return {launcher, program};
  return {launcher, variable("TRANSCRIPT_PROGRAM_FOLDER") + program.substr(from.size()) +
                        variable("TRANSCRIPT_PROGRAM_SUFFIX")};
}

Run run(const std::string& program, const Case& test_case, std::chrono::milliseconds deadline) {
  Run result;
  result.folder = harness::new_folder("transcript");
  for (const auto& [name, contents] : test_case.files_before) {
    // An entry without contents creates nothing, so the file is simply absent at the start.
    if (contents) write_file(result.folder / name, *contents);
  }
  // Comes after the files are written, so it can act on them, by changing their permissions for
  // instance.
  if (test_case.prepare) test_case.prepare(result.folder);

  harness::Command command = command_for(program, test_case.name);
  command.folder = result.folder;
  const harness::Outcome outcome = harness::run(command, test_case.input, deadline);
  result.output = outcome.output;
  result.exit_code = outcome.code();
  // No exit status means a signal ended the program; `exit_code` then holds 128 plus its number.
  result.signalled = !outcome.exit_code.has_value();
  result.timed_out = outcome.timed_out;
  return result;
}

Session::Session(const std::string& program)
    : child_(std::make_unique<harness::Child>(command_for(program, ""))) {}

Session::~Session() = default;

bool Session::await_output(const std::string& text, std::chrono::milliseconds deadline) {
  return child_->await_output(text, deadline);
}

void Session::send(const std::string& text) {
  child_->send(text);
}

void Session::close_input() {
  child_->close_input();
}

int Session::wait() {
  return child_->wait(std::chrono::seconds(60)).code();
}

std::string report(int code, int routines) {
  const std::string hex(8, any_hex_digit);
  std::string text = "Runtime error " + std::to_string(code) + " at 0x" + hex + "\r\n";
  // Runs once more than `routines`, because the location line has the same form as a stack line:
  // `report(201, 2)` gives three of them.
  for (int i = 0; i <= routines; ++i) text += "  0x" + hex + "\r\n";
  return text + "\r\n";
}

::testing::AssertionResult same_bytes(const std::string& expected, const std::string& actual) {
  std::size_t i = 0;
  for (; i < expected.size() && i < actual.size(); ++i) {
    const bool matches =
        expected[i] == any_hex_digit ? is_upper_hex(actual[i]) : expected[i] == actual[i];
    if (!matches) break;
  }
  // The loop also stops where the shorter text ends, so both lengths are checked: `ab` against
  // `abc` fails at byte 2.
  if (i == expected.size() && i == actual.size()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "outputs differ at byte " << i << "\n--- expected:\n"
                                       << visible(expected) << "\n--- actual:\n"
                                       << visible(actual);
}

std::vector<std::string> error_locations(const std::string& output) {
  static const std::regex line("Runtime error [0-9]+ at 0x([0-9A-F]{8})\r\n");
  std::vector<std::string> found;
  for (std::sregex_iterator it(output.begin(), output.end(), line), end; it != end; ++it) {
    // Group 1 is the eight digits alone, without `0x`.
    found.push_back((*it)[1]);
  }
  return found;
}

void expect_transcript(const std::string& program, const Case& test_case) {
  const Run result = run(program, test_case);
  // These checks are EXPECT rather than ASSERT, so one failure hides none of the others and the
  // folder is still removed at the end.
  EXPECT_FALSE(result.timed_out) << "the program did not end";
  EXPECT_FALSE(result.signalled) << "the program died by signal " << result.exit_code - 128;
  EXPECT_TRUE(same_bytes(test_case.output, result.output));
  EXPECT_EQ(result.exit_code, test_case.exit_code);
  // The expected text cannot say that the second line repeats the location; the checker can.
  if (test_case.output.find("Runtime error ") != std::string::npos) {
    // Compares the report with the exit code the program really gave; the check above has already
    // compared that with the expected one.
    EXPECT_EQ(harness::report_problem(result.output, result.exit_code), "")
        << visible(result.output);
  }
  for (const auto& [name, contents] : test_case.files_after) {
    const auto actual = harness::read_file(result.folder / name);
    if (!contents) {
      EXPECT_FALSE(actual.has_value()) << name << " should not exist";
    } else if (!actual) {
      ADD_FAILURE() << name << " does not exist";
    } else {
      EXPECT_TRUE(same_bytes(*contents, *actual)) << "in file " << name;
    }
  }
  std::error_code ignored;
  // `prepare` may have taken permissions away from the folder, and without them its contents can't
  // be deleted. Errors are ignored, so a failed removal doesn't fail the test.
  fs::permissions(result.folder, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(result.folder, ignored);
}

std::string case_name(const ::testing::TestParamInfo<Case>& info) {
  std::string name;
  // GoogleTest takes only letters, digits and underscores in a parameter's name. Names that differ
  // only in other characters, such as `a b` and `a-b`, become the same and clash. The cast is
  // needed because `isalnum` is undefined for negative values.
  for (char c : info.param.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

}  // namespace transcript
