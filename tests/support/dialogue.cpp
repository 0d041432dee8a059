#include "dialogue.hpp"

#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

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
      return (first ? "" : "\n") + answer + "\r";
  }
  return answer;
}

// An environment variable set for the lifetime of the object; the old value comes back after.
class Setting {
 public:
  Setting(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~Setting() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  Setting(const Setting&) = delete;
  Setting& operator=(const Setting&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

fs::path new_folder() {
  std::string pattern = (fs::temp_directory_path() / "dialogue-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

std::optional<std::string> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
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
  const fs::path folder = new_folder();
  for (const auto& [name, contents] : test_case.files_before) {
    std::ofstream(folder / name, std::ios::binary) << contents;
  }
  std::optional<transcript::Session> session;
  {
    // The wrapper starts the program, behind the launcher the tests were given (Wine, say).
    const char* launcher = std::getenv("TRANSCRIPT_LAUNCHER");
    const Setting then("SESSION_THEN", launcher != nullptr ? launcher : "");
    const Setting wrapper("TRANSCRIPT_LAUNCHER", SESSION_WRAPPER);
    const Setting in_folder("SESSION_FOLDER", folder.string());
    const Setting nonblocking("SESSION_NONBLOCKING", start.nonblocking ? "1" : "");
    session.emplace(program);
  }
  for (std::size_t i = 0; i < test_case.script.steps.size(); ++i) {
    const Step& step = test_case.script.steps[i];
    ASSERT_TRUE(session->await_output(step.output))
        << "before answer " << i + 1 << ", waiting for\n"
        << step.output << "\nafter\n"
        << session->output();
    session->send(piece(step.answer, start.line_ends, i == 0));
  }
  const std::string ending = "[exit " + std::to_string(test_case.exit_code) + "]";
  EXPECT_TRUE(session->await_output("[exit "))
      << "the program did not end with its input open; it wrote\n"
      << session->output();
  const int exit_code = session->wait();
  EXPECT_EQ(exit_code, test_case.exit_code);
  EXPECT_TRUE(transcript::same_bytes(test_case.script.output + ending, session->output()));
  for (const auto& [name, contents] : test_case.files_after) {
    EXPECT_EQ(read_file(folder / name), contents) << "in file " << name;
  }
  std::error_code ignored;
  fs::remove_all(folder, ignored);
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
