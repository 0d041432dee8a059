// Starts the program named by its arguments the way a dialogue test needs it, and says when it
// has ended, so that a test can see a program end while its input is still open.
//
// Environment:
//   SESSION_THEN         a launcher put in front of the program (wine.sh for a Windows build)
//   SESSION_FOLDER       the working folder
//   SESSION_NONBLOCKING  standard input and output left non-blocking, as a parent that shares a
//                        pipe may leave them
//   SESSION_FULL_OUTPUT  standard output filled with '~' up to its capacity first, so that the
//                        program's first write finds it full until the test reads
//
// When the program has ended: "[exit N]" or "[signal N]" on standard output, and the same end.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Writes all of `text`, waiting whenever a non-blocking descriptor is full.
void write_all(int descriptor, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t count = ::write(descriptor, text.data() + done, text.size() - done);
    if (count > 0) {
      done += static_cast<std::size_t>(count);
    } else if (count < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd ready{descriptor, POLLOUT, 0};
      ::poll(&ready, 1, -1);
    } else {
      return;
    }
  }
}

// Fills a non-blocking descriptor until it takes no more.
void fill(int descriptor) {
  const std::string block(4096, '~');
  while (::write(descriptor, block.data(), block.size()) > 0) {
  }
  while (::write(descriptor, block.data(), 1) > 0) {
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  if (set("SESSION_FOLDER") && ::chdir(std::getenv("SESSION_FOLDER")) != 0) return 126;
  if (set("SESSION_NONBLOCKING") || set("SESSION_FULL_OUTPUT")) {
    for (int descriptor : {STDIN_FILENO, STDOUT_FILENO}) {
      ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) | O_NONBLOCK);
    }
  }
  if (set("SESSION_FULL_OUTPUT")) fill(STDOUT_FILENO);

  std::vector<char*> arguments;
  if (set("SESSION_THEN")) arguments.push_back(std::getenv("SESSION_THEN"));
  for (int i = 1; i < argc; ++i) arguments.push_back(argv[i]);
  arguments.push_back(nullptr);

  const pid_t parent = ::getpid();
  const pid_t child = ::fork();
  if (child < 0) return 125;
  if (child == 0) {
    // When the test kills this wrapper, the program goes with it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(125);
    ::execv(arguments[0], arguments.data());
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status)) {
    write_all(STDOUT_FILENO, "[signal " + std::to_string(WTERMSIG(status)) + "]");
    return 128 + WTERMSIG(status);
  }
  write_all(STDOUT_FILENO, "[exit " + std::to_string(WEXITSTATUS(status)) + "]");
  return WEXITSTATUS(status);
}
