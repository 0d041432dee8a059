#include "child.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <stdexcept>

namespace reliability {

Ending run(const Launch& launch, std::chrono::milliseconds deadline) {
  int in[2] = {-1, -1}, out[2] = {-1, -1};
  if ((launch.input_fd == -2 && ::pipe2(in, O_CLOEXEC) != 0) ||
      (launch.output_fd == -2 && ::pipe2(out, O_CLOEXEC) != 0)) {
    throw std::runtime_error("pipe failed");
  }
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    const int input = launch.input_fd == -2 ? in[0] : launch.input_fd;
    const int output = launch.output_fd == -2 ? out[1] : launch.output_fd;
    if (input >= 0) ::dup2(input, STDIN_FILENO);
    if (output >= 0) ::dup2(output, STDOUT_FILENO);
    if (input == -1) ::close(STDIN_FILENO);
    if (output == -1) ::close(STDOUT_FILENO);
    if (!launch.folder.empty() && ::chdir(launch.folder.c_str()) != 0) ::_exit(126);
    // The test ignores SIGPIPE; the program must cope with its default.
    ::signal(SIGPIPE, SIG_DFL);
    for (const auto& [name, value] : launch.environment) ::setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    for (const auto& argument : launch.arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(const_cast<char*>(launch.program.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  if (in[0] >= 0) ::close(in[0]);
  if (out[1] >= 0) ::close(out[1]);
  int input_fd = in[1], output_fd = out[0];
  if (input_fd >= 0) ::fcntl(input_fd, F_SETFL, O_NONBLOCK);
  if (input_fd >= 0 && launch.input.empty()) {
    ::close(input_fd);
    input_fd = -1;
  }

  Ending ending;
  std::size_t fed = 0;
  const auto end_time = start + deadline;
  char chunk[65536];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end_time - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      ending.timed_out = true;
      ::kill(child, SIGKILL);
      break;
    }
    if (output_fd < 0 && input_fd < 0) {
      // Nothing left to serve: wait for the end itself.
      int status = 0;
      const pid_t done = ::wait4(child, &status, WNOHANG, &ending.usage);
      if (done == child) {
        ending.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        ending.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        ending.duration = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
        return ending;
      }
      ::usleep(2000);
      continue;
    }
    pollfd fds[2] = {{output_fd, POLLIN, 0}, {input_fd, POLLOUT, 0}};
    if (::poll(fds, 2, static_cast<int>(std::min<long>(left.count(), 100))) < 0) continue;
    if (input_fd >= 0 && fds[1].revents != 0) {
      const ssize_t count = ::write(input_fd, launch.input.data() + fed, launch.input.size() - fed);
      if (count > 0) fed += static_cast<std::size_t>(count);
      if ((count < 0 && errno != EAGAIN) || fed == launch.input.size()) {
        ::close(input_fd);
        input_fd = -1;
      }
    }
    if (output_fd >= 0 && fds[0].revents != 0) {
      const ssize_t count = ::read(output_fd, chunk, sizeof chunk);
      if (count <= 0) {
        ::close(output_fd);
        output_fd = -1;
      } else {
        ending.output.append(chunk, static_cast<std::size_t>(count));
      }
    }
  }
  for (int fd : {input_fd, output_fd}) {
    if (fd >= 0) ::close(fd);
  }
  int status = 0;
  ::wait4(child, &status, 0, &ending.usage);
  ending.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  ending.duration = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  return ending;
}

bool ends_with_report(const std::string& output, int code) {
  const std::size_t start = output.rfind("Runtime error ");
  if (start == std::string::npos) return false;
  static const std::regex report(
      "Runtime error ([0-9]+) at 0x[0-9A-F]{8}\r\n(  0x[0-9A-F]{8}\r\n){2,}\r\n");
  std::smatch found;
  const std::string tail = output.substr(start);
  return std::regex_match(tail, found, report) && found[1] == std::to_string(code);
}

std::string new_folder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "reliability-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

}  // namespace reliability
