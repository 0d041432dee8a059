// Starts the program named by its arguments with standard input and output non-blocking, as a
// parent that shares a pipe may leave them. The output is a pipe of the wrapper's that is full
// when the program starts and is read only once the program waits for it (or has ended), then
// passed on. Ends as the program ended: its exit code, or 128 + the signal.

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace {

void write_all(int descriptor, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t count = ::write(descriptor, data, size);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;
    data += count;
    size -= static_cast<std::size_t>(count);
  }
}

// Fills a non-blocking descriptor that nobody reads until it takes no more; how many bytes.
std::size_t fill(int descriptor) {
  const std::string block(4096, '~');
  std::size_t filled = 0;
  for (std::size_t size : {block.size(), std::size_t{1}}) {
    for (ssize_t count; (count = ::write(descriptor, block.data(), size)) > 0;) {
      filled += static_cast<std::size_t>(count);
    }
  }
  return filled;
}

// Whether the process waits in poll, as the library does for a full pipe.
bool waits_in_poll(pid_t process) {
  std::ifstream file("/proc/" + std::to_string(process) + "/syscall");
  long number = -1;
  return file >> number && (number == SYS_poll || number == SYS_ppoll);
}

// Waits until the program waits for its full output or has ended, for at most ten seconds
// (another launcher in front may wait elsewhere).
void await_blocked_or_ended(pid_t process) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    siginfo_t ended{};
    ::waitid(P_PID, static_cast<id_t>(process), &ended, WEXITED | WNOHANG | WNOWAIT);
    if (ended.si_pid != 0 || waits_in_poll(process) || std::chrono::steady_clock::now() >= end) {
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Passes the program's output on, without the bytes that filled its pipe.
void relay(int from, std::size_t filling) {
  char chunk[65536];
  for (;;) {
    const ssize_t count = ::read(from, chunk, sizeof chunk);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;
    const auto skipped = std::min(filling, static_cast<std::size_t>(count));
    filling -= skipped;
    write_all(STDOUT_FILENO, chunk + skipped, static_cast<std::size_t>(count) - skipped);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  ::fcntl(STDIN_FILENO, F_SETFL, ::fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
  int output[2] = {-1, -1};
  if (::pipe2(output, O_CLOEXEC) != 0) return 125;
  ::fcntl(output[1], F_SETFL, O_NONBLOCK);
  const std::size_t filling = fill(output[1]);

  const pid_t parent = ::getpid();
  const pid_t child = ::fork();
  if (child < 0) return 125;
  if (child == 0) {
    // When the test kills this wrapper, the program goes with it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(125);
    ::dup2(output[1], STDOUT_FILENO);
    ::execv(argv[1], argv + 1);
    ::_exit(127);
  }
  ::close(output[1]);
  await_blocked_or_ended(child);
  relay(output[0], filling);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}
