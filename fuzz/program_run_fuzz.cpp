// A console program's whole run over arbitrary standard input (and, for number_copy, an
// arbitrary file "f"). Each input starts the real executable, built with the sanitizers, as a
// child process in a working folder of its own. The run must end within two seconds, by an
// exit code the program may give, with a well-formed report for a run-time error, and with
// nothing on standard error (where a sanitizer would report).
//
// The program runs in another process, so its coverage does not reach the fuzzer: the inputs
// are mutations of the seed corpus, not steered by the program's branches.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <string_view>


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

struct Outcome {
  std::string output;
  std::string errors;
  int status = 0;
  bool timed_out = false;
};

[[noreturn]] void fail(const char* what, const Outcome& outcome) {
  std::fprintf(stderr, "%s: %s (status %d)\n--- standard output:\n%s\n--- standard error:\n%s\n",
               PROGRAM_NAME, what, outcome.status, outcome.output.c_str(), outcome.errors.c_str());
  std::abort();
}

Outcome run(const std::string& input) {
  int in[2], out[2], err[2];
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
    std::perror("pipe");
    std::abort();
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(in[0], STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    if (::chdir(working_folder.c_str()) != 0) ::_exit(126);
    ::signal(SIGPIPE, SIG_DFL);
    // Exit codes of their own, so that a sanitizer's end cannot pass for the program's.
    ::setenv("ASAN_OPTIONS", "exitcode=86:detect_leaks=1", 1);
    ::setenv("UBSAN_OPTIONS", "exitcode=87:halt_on_error=1:print_stacktrace=1", 1);
    ::execl(PROGRAM_PATH, PROGRAM_PATH, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  ::fcntl(in[1], F_SETFL, O_NONBLOCK);

  Outcome outcome;
  std::size_t fed = 0;
  int input_fd = in[1];
  if (input.empty()) {
    ::close(input_fd);
    input_fd = -1;
  }
  int output_fd = out[0], error_fd = err[0];
  const auto end_time = std::chrono::steady_clock::now() + deadline;
  char chunk[65536];
  while (output_fd >= 0 || error_fd >= 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end_time - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      outcome.timed_out = true;
      ::kill(child, SIGKILL);
      break;
    }
    pollfd fds[3] = {{output_fd, POLLIN, 0}, {error_fd, POLLIN, 0}, {input_fd, POLLOUT, 0}};
    if (::poll(fds, 3, static_cast<int>(left.count())) < 0) continue;
    if (input_fd >= 0 && fds[2].revents != 0) {
      const ssize_t count = ::write(input_fd, input.data() + fed, input.size() - fed);
      if (count > 0) fed += static_cast<std::size_t>(count);
      if ((count < 0 && errno != EAGAIN) || fed == input.size()) {
        ::close(input_fd);
        input_fd = -1;
      }
    }
    for (int i = 0; i < 2; ++i) {
      int& fd = i == 0 ? output_fd : error_fd;
      if (fd < 0 || fds[i].revents == 0) continue;
      const ssize_t count = ::read(fd, chunk, sizeof chunk);
      if (count <= 0) {
        ::close(fd);
        fd = -1;
      } else {
        (i == 0 ? outcome.output : outcome.errors).append(chunk, static_cast<std::size_t>(count));
      }
    }
  }
  for (int fd : {input_fd, output_fd, error_fd}) {
    if (fd >= 0) ::close(fd);
  }
  ::waitpid(child, &outcome.status, 0);
  return outcome;
}

void check(const Outcome& outcome) {
  if (outcome.timed_out) fail("did not end within two seconds", outcome);
  if (!outcome.errors.empty()) fail("wrote to standard error", outcome);
  if (WIFSIGNALED(outcome.status)) fail("ended by a signal", outcome);
  const int code = WEXITSTATUS(outcome.status);
  if (allowed_exit_codes().count(code) == 0) fail("exit code not allowed", outcome);
  if (code == 0 || (program_name == "word_list" && code == 1)) return;
  // The report ends the output: its line, the location line, at least the main routine's
  // return into the start-up, and an empty line.
  static const std::regex report(
      "Runtime error ([0-9]+) at 0x[0-9A-F]{8}\r\n(  0x[0-9A-F]{8}\r\n){2,}\r\n");
  const std::size_t start = outcome.output.rfind("Runtime error ");
  std::smatch found;
  if (start == std::string::npos ||
      !std::regex_match(outcome.output.cbegin() + static_cast<std::ptrdiff_t>(start),
                        outcome.output.cend(), found, report)) {
    fail("no well-formed report", outcome);
  }
  if (std::stoi(found[1]) != code) fail("report number differs from exit code", outcome);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string pattern = (fs::temp_directory_path() / "program-fuzz-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  working_folder = pattern;
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(working_folder, ignored);
  });
  ::signal(SIGPIPE, SIG_IGN);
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
