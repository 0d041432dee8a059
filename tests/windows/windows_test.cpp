// What the Windows programs do where Windows differs from Linux: a file held open by another
// Windows program.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "transcript.hpp"

namespace {

namespace fs = std::filesystem;

// A Windows program that holds a file open without sharing until its input ends.
class Holder {
 public:
  explicit Holder(const fs::path& file) {
    int input[2];
    int output[2];
    if (::pipe(input) != 0 || ::pipe(output) != 0) throw std::runtime_error("pipe failed");
    auto words = transcript::command_line(HOLD_FILE);
    words.push_back(file.string());
    std::vector<char*> arguments;
    for (auto& word : words) arguments.push_back(word.data());
    arguments.push_back(nullptr);
    child_ = ::fork();
    if (child_ == 0) {
      ::dup2(input[0], STDIN_FILENO);
      ::dup2(output[1], STDOUT_FILENO);
      ::close(input[1]);
      ::close(output[0]);
      ::execv(arguments[0], arguments.data());
      ::_exit(127);
    }
    ::close(input[0]);
    ::close(output[1]);
    input_ = input[1];
    char said[5] = {};
    held_ = ::read(output[0], said, 4) == 4 && std::string(said) == "held";
    ::close(output[0]);
  }
  ~Holder() {
    ::close(input_);
    int status = 0;
    ::waitpid(child_, &status, 0);
  }
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;
  bool held() const { return held_; }

 private:
  pid_t child_ = -1;
  int input_ = -1;
  bool held_ = false;
};

TEST(WindowsSharing, GHeldOpenByAnotherProgramIs5AndKeepsItsContents) {
  const std::string old_g = "old contents of g\r\n";
  std::unique_ptr<Holder> holder;
  const transcript::Case test_case{"g_held_open_by_another_program",
                                   "\n",
                                   transcript::report(5, 1),
                                   5,
                                   {{"f", "2\n1\n"}, {"g", old_g}},
                                   {{"g", old_g}},
                                   [&](const fs::path& folder) {
                                     holder = std::make_unique<Holder>(folder / "g");
                                     ASSERT_TRUE(holder->held());
                                   }};
  transcript::expect_transcript(NUMBER_COPY, test_case);
}

}  // namespace
