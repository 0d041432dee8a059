#include "terminal_session.hpp"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <utmp.h>

#include <stdexcept>

namespace reliability {

TerminalSession::TerminalSession(const std::string& program,
                                 const std::map<std::string, std::string>& environment,
                                 const std::vector<std::string>& wrapper) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
    throw std::runtime_error("openpty failed");
  }
  child_ = ::fork();
  if (child_ == 0) {
    ::close(master_);
    // The terminal becomes the program's controlling one, so that Ctrl+C reaches it.
    if (::login_tty(::dup(slave_)) != 0) ::_exit(126);
    ::close(slave_);
    ::signal(SIGPIPE, SIG_DFL);
    for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
    ::setenv("TERM", "xterm", 1);
    std::vector<char*> argv;
    for (const auto& argument : wrapper) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(const_cast<char*>(program.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
}

TerminalSession::~TerminalSession() {
  if (child_ > 0) {
    ::kill(child_, SIGKILL);
    ::waitpid(child_, nullptr, 0);
  }
  ::close(master_);
  ::close(slave_);
}

termios TerminalSession::modes() const {
  termios modes{};
  ::tcgetattr(slave_, &modes);
  return modes;
}

bool TerminalSession::collect(std::chrono::milliseconds wait) {
  pollfd ready{master_, POLLIN, 0};
  if (::poll(&ready, 1, static_cast<int>(wait.count())) <= 0) return false;
  char chunk[4096];
  const ssize_t count = ::read(master_, chunk, sizeof chunk);
  if (count <= 0) return false;
  const std::size_t old_size = output_.size();
  output_.append(chunk, static_cast<std::size_t>(count));
  // Answers where the cursor stands, as a terminal would (the row and column do not matter here).
  const std::size_t from = old_size >= 3 ? old_size - 3 : 0;
  for (std::size_t at = output_.find("\x1b[6n", from); at != std::string::npos;
       at = output_.find("\x1b[6n", at + 1)) {
    static const char reply[] = "\x1b[1;1R";
    if (::write(master_, reply, sizeof reply - 1) < 0) return false;
  }
  return true;
}

bool TerminalSession::await_quiet(std::chrono::milliseconds deadline,
                                  std::chrono::milliseconds quiet) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  bool any = false;
  while (std::chrono::steady_clock::now() < end) {
    if (collect(quiet)) {
      any = true;
    } else if (any) {
      return true;
    }
  }
  return false;
}

void TerminalSession::type(const std::string& keys) {
  if (::write(master_, keys.data(), keys.size()) < 0) {
    // The program has gone; wait() tells how.
  }
}

void TerminalSession::signal(int number) {
  ::kill(child_, number);
}

int TerminalSession::wait(std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(child_, &status, WNOHANG);
    if (done == child_) break;
    if (std::chrono::steady_clock::now() >= end) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, &status, 0);
      break;
    }
    collect(std::chrono::milliseconds(20));
  }
  child_ = -1;
  while (collect(std::chrono::milliseconds(0))) {
  }
  return status;
}

}  // namespace reliability
