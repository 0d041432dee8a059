#include "transcript.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

namespace transcript {

namespace fs = std::filesystem;

namespace {

fs::path new_folder() {
  std::string pattern = (fs::temp_directory_path() / "transcript-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

void write_file(const fs::path& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary);
  out << contents;
}

std::optional<std::string> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

// Shows control characters so that a difference in line ends can be seen.
std::string visible(const std::string& text) {
  std::string shown;
  for (unsigned char c : text) {
    if (c == '\r') {
      shown += "\\r";
    } else if (c == '\n') {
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

// A command line as execv takes it, built before fork so that the child only calls execv.
std::vector<char*> arguments_of(const std::vector<std::string>& words) {
  std::vector<char*> arguments;
  for (const auto& word : words) arguments.push_back(const_cast<char*>(word.c_str()));
  arguments.push_back(nullptr);
  return arguments;
}

// A started program: its process, and our ends of the pipes to its standard input and output.
struct Child {
  pid_t pid;
  int input;
  int output;
};

// Starts the program (through the launcher, if one is set) in `folder`, or where we are.
Child start(const std::string& program, const fs::path& folder) {
  int input_pipe[2];
  int output_pipe[2];
  if (::pipe2(input_pipe, O_CLOEXEC) != 0 || ::pipe2(output_pipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  const auto words = command_line(program);
  const auto arguments = arguments_of(words);
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(input_pipe[0], STDIN_FILENO);
    ::dup2(output_pipe[1], STDOUT_FILENO);
    if (!folder.empty() && ::chdir(folder.c_str()) != 0) ::_exit(126);
    ::signal(SIGPIPE, SIG_DFL);
    ::execv(arguments[0], arguments.data());
    ::_exit(127);
  }
  ::close(input_pipe[0]);
  ::close(output_pipe[1]);
  return {child, input_pipe[1], output_pipe[0]};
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
  if (from.empty() || !program.starts_with(from + "/")) return {launcher, program};
  return {launcher, variable("TRANSCRIPT_PROGRAM_FOLDER") + program.substr(from.size()) +
                        variable("TRANSCRIPT_PROGRAM_SUFFIX")};
}

Run run(const std::string& program, const Case& test_case, std::chrono::milliseconds deadline) {
  ::signal(SIGPIPE, SIG_IGN);
  Run result;
  result.folder = new_folder();
  for (const auto& [name, contents] : test_case.files_before) {
    if (contents) write_file(result.folder / name, *contents);
  }
  if (test_case.prepare) test_case.prepare(result.folder);

  const Child started = start(program, result.folder);
  const pid_t child = started.pid;
  ::fcntl(started.input, F_SETFL, O_NONBLOCK);

  // Feed the input and collect the output together, so that neither pipe can fill up and stall.
  const auto end_time = std::chrono::steady_clock::now() + deadline;
  std::size_t fed = 0;
  int input_fd = started.input;
  if (test_case.input.empty()) {
    ::close(input_fd);
    input_fd = -1;
  }
  char chunk[65536];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end_time - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timed_out = true;
      ::kill(child, SIGKILL);
      break;
    }
    pollfd fds[2] = {{started.output, POLLIN, 0}, {input_fd, POLLOUT, 0}};
    if (::poll(fds, input_fd >= 0 ? 2 : 1, static_cast<int>(left.count())) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (input_fd >= 0 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
      const ssize_t count =
          ::write(input_fd, test_case.input.data() + fed, test_case.input.size() - fed);
      if (count > 0) fed += static_cast<std::size_t>(count);
      if (count < 0 && errno != EAGAIN) fed = test_case.input.size();  // the reader has gone
      if (fed == test_case.input.size()) {
        ::close(input_fd);
        input_fd = -1;
      }
    }
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      const ssize_t count = ::read(started.output, chunk, sizeof chunk);
      if (count <= 0) break;
      result.output.append(chunk, static_cast<std::size_t>(count));
    }
  }
  if (input_fd >= 0) ::close(input_fd);
  ::close(started.output);

  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFEXITED(status)) {
    result.exit_code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signalled = true;
    result.exit_code = 128 + WTERMSIG(status);
  }
  return result;
}

Session::Session(const std::string& program) {
  ::signal(SIGPIPE, SIG_IGN);
  const Child started = start(program, {});
  child_ = started.pid;
  input_ = started.input;
  output_fd_ = started.output;
}

Session::~Session() {
  if (child_ > 0) {
    ::kill(child_, SIGKILL);
    wait();
  }
}

bool Session::await_output(const std::string& text, std::chrono::milliseconds deadline) {
  const auto end_time = std::chrono::steady_clock::now() + deadline;
  char chunk[4096];
  while (output_.find(text) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end_time - std::chrono::steady_clock::now());
    pollfd fds{output_fd_, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&fds, 1, static_cast<int>(left.count())) <= 0) return false;
    const ssize_t count = ::read(output_fd_, chunk, sizeof chunk);
    if (count <= 0) return output_.find(text) != std::string::npos;
    output_.append(chunk, static_cast<std::size_t>(count));
  }
  return true;
}

void Session::send(const std::string& text) {
  if (input_ >= 0 && ::write(input_, text.data(), text.size()) < 0) close_input();
}

void Session::close_input() {
  if (input_ >= 0) ::close(input_);
  input_ = -1;
}

int Session::wait() {
  close_input();
  char chunk[4096];
  for (ssize_t count; (count = ::read(output_fd_, chunk, sizeof chunk)) > 0;) {
    output_.append(chunk, static_cast<std::size_t>(count));
  }
  ::close(output_fd_);
  int status = 0;
  ::waitpid(child_, &status, 0);
  child_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string report(int code, int routines) {
  const std::string hex(8, any_hex_digit);
  std::string text = "Runtime error " + std::to_string(code) + " at 0x" + hex + "\r\n";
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
  if (i == expected.size() && i == actual.size()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "outputs differ at byte " << i << "\n--- expected:\n"
                                       << visible(expected) << "\n--- actual:\n"
                                       << visible(actual);
}

std::vector<std::string> error_locations(const std::string& output) {
  static const std::regex line("Runtime error [0-9]+ at 0x([0-9A-F]{8})\r\n");
  std::vector<std::string> found;
  for (std::sregex_iterator it(output.begin(), output.end(), line), end; it != end; ++it) {
    found.push_back((*it)[1]);
  }
  return found;
}

void expect_transcript(const std::string& program, const Case& test_case) {
  const Run result = run(program, test_case);
  EXPECT_FALSE(result.timed_out) << "the program did not end";
  EXPECT_FALSE(result.signalled) << "the program died by signal " << result.exit_code - 128;
  EXPECT_TRUE(same_bytes(test_case.output, result.output));
  EXPECT_EQ(result.exit_code, test_case.exit_code);
  for (const auto& [name, contents] : test_case.files_after) {
    const auto actual = read_file(result.folder / name);
    if (!contents) {
      EXPECT_FALSE(actual.has_value()) << name << " should not exist";
    } else if (!actual) {
      ADD_FAILURE() << name << " does not exist";
    } else {
      EXPECT_TRUE(same_bytes(*contents, *actual)) << "in file " << name;
    }
  }
  std::error_code ignored;
  fs::permissions(result.folder, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(result.folder, ignored);
}

std::string case_name(const ::testing::TestParamInfo<Case>& info) {
  std::string name;
  for (char c : info.param.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

}  // namespace transcript
