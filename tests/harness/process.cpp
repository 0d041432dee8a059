#include "process.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace harness {

namespace {

using namespace std::chrono_literals;

// Descriptors handed to a child are moved above the standard ones first, so that placing one
// on 0, 1 or 2 cannot overwrite another.
constexpr int first_free = 10;

int high_copy(int fd) {
  return ::fcntl(fd, F_DUPFD_CLOEXEC, first_free);
}

void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

void set_non_blocking(int fd) {
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const auto& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

std::vector<std::string> environment_of(const Command& command) {
  std::vector<std::string> result;
  if (!command.clean_environment) {
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string text = *entry;
      if (!command.environment.contains(text.substr(0, text.find('=')))) result.push_back(text);
    }
  }
  for (const auto& [name, value] : command.environment) {
    if (value) result.push_back(name + "=" + *value);
  }
  return result;
}

std::vector<char*> pointers_to(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (auto& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

int milliseconds_until(Clock::time_point until) {
  const auto left = std::chrono::ceil<Milliseconds>(until - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 1'000'000));
}

// What went wrong in the child before its program ran: the step, and errno.
struct StartError {
  int step;
  int error;
};
// step_program's record carries the program's process id instead of errno.
enum StartStep { step_folder = 1, step_exec = 2, step_job = 3, step_program = 4 };

void report_start(int report, StartError record) {
  [[maybe_unused]] const ssize_t written = ::write(report, &record, sizeof record);
}

// In the started process, for Command::job_control: it leads the session as a shell would, with
// the program in a process group of its own made the terminal's foreground, and ends as the
// program ends. Only exec-safe calls, as after any fork. Returns in the program's process only.
void lead_job(int terminal, int report) {
  int go[2];
  if (::pipe2(go, O_CLOEXEC) != 0) {
    report_start(report, {step_job, errno});
    ::_exit(127);
  }
  const pid_t leader = ::getpid();
  const pid_t program = ::fork();
  if (program < 0) {
    report_start(report, {step_job, errno});
    ::_exit(127);
  }
  if (program == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != leader) ::_exit(126);
    ::setpgid(0, 0);
    // Not before the terminal is the group's: a background program is stopped when it sets modes.
    ::close(go[1]);
    char byte;
    while (::read(go[0], &byte, 1) < 0 && errno == EINTR) {
    }
    ::close(go[0]);
    return;
  }
  ::setpgid(program, program);
  ::tcsetpgrp(terminal, program);
  ::close(go[0]);
  [[maybe_unused]] const ssize_t written = ::write(go[1], "", 1);
  report_start(report, {step_program, program});
  // Nothing of the test's is held while the program runs, not even the terminal.
  ::syscall(SYS_close_range, 0U, ~0U, 0U);
  int status = 0;
  while (::waitpid(program, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status)) {
    const int number = WTERMSIG(status);
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    ::signal(number, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, number);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::kill(::getpid(), number);
    ::_exit(128 + number);
  }
  ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 127);
}

}  // namespace

// A zombie keeps its group until its parent reaps it, which for one left to init may take a
// while: it does not count.
bool group_is_running(pid_t group) {
  DIR* processes = ::opendir("/proc");
  if (processes == nullptr) return true;
  bool found = false;
  while (const dirent* entry = ::readdir(processes)) {
    if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue;
    const std::string path = std::string("/proc/") + entry->d_name + "/stat";
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) continue;
    char line[512];
    const ssize_t length = ::read(file, line, sizeof line - 1);
    ::close(file);
    if (length <= 0) continue;
    line[length] = '\0';
    // pid (name) state ppid pgrp ...: the name may hold blanks and parentheses.
    const char* name_end = std::strrchr(line, ')');
    char state = 0;
    long parent = 0, process_group = 0;
    if (name_end == nullptr ||
        std::sscanf(name_end + 1, " %c %ld %ld", &state, &parent, &process_group) != 3) {
      continue;
    }
    if (process_group == group && state != 'Z' && state != 'X') {
      found = true;
      break;
    }
  }
  ::closedir(processes);
  return found;
}

Stream Stream::file(std::filesystem::path path) {
  Stream stream(Kind::file);
  stream.path_ = std::move(path);
  return stream;
}

Stream Stream::descriptor(int fd) {
  Stream stream(Kind::descriptor);
  stream.fd_ = fd;
  return stream;
}

Command on_terminal(std::vector<std::string> arguments, TerminalSize size) {
  Command command{std::move(arguments)};
  command.input = command.output = command.errors = Stream::terminal();
  command.terminal_size = size;
  command.environment["TERM"] = "xterm";
  return command;
}

std::string Outcome::description() const {
  if (timed_out) return "killed at its deadline";
  if (exit_code) return "exit code " + std::to_string(*exit_code);
  return "signal " + std::to_string(signal) + " (" + ::strsignal(signal) + ")";
}

Child::Child(const Command& command)
    : name_(command.name.empty() ? joined(command.arguments) : command.name),
      grace_(command.grace) {
  // Writing to a child that has stopped reading must not end the test.
  ::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> words = command.wrapper;
  words.insert(words.end(), command.arguments.begin(), command.arguments.end());
  if (words.empty()) {
    failure_ = "no program given";
    return;
  }
  const Stream* streams[3] = {&command.input, &command.output, &command.errors};
  bool wants_terminal = false;
  for (const Stream* stream : streams) wants_terminal |= stream->kind() == Stream::Kind::terminal;
  input_is_terminal_ = command.input.kind() == Stream::Kind::terminal;

  int slave = -1;
  if (wants_terminal) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(command.terminal_size.columns);
    size.ws_row = static_cast<unsigned short>(command.terminal_size.rows);
    if (::openpty(&master_, &slave, nullptr, nullptr, &size) != 0) {
      failure_ = std::string("openpty: ") + std::strerror(errno);
      return;
    }
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);
    ::tcgetattr(slave, &modes_at_start_);
    // Typed before the program starts, the keys wait in the terminal.
    const std::string& keys = command.typed_ahead;
    if (!keys.empty() && ::write(master_, keys.data(), keys.size()) != ssize_t(keys.size())) {
      failure_ = "could not type ahead";
    }
    set_non_blocking(master_);
  }

  // The descriptors the child gets as 0, 1 and 2: -1 closes one, -2 leaves the test's.
  int given[3] = {-2, -2, -2};
  int ours[3] = {-1, -1, -1};
  for (int i = 0; i < 3 && failure_.empty(); ++i) {
    const Stream& stream = *streams[i];
    int fd = -2;
    switch (stream.kind()) {
      case Stream::Kind::pipe: {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) {
          failure_ = std::string("pipe: ") + std::strerror(errno);
          break;
        }
        if (i == 1 && command.output_pipe_size > 0) {
          ::fcntl(ends[0], F_SETPIPE_SZ, command.output_pipe_size);
        }
        fd = high_copy(i == 0 ? ends[0] : ends[1]);
        ours[i] = i == 0 ? ends[1] : ends[0];
        ::close(i == 0 ? ends[0] : ends[1]);
        break;
      }
      case Stream::Kind::closed:
        fd = -1;
        break;
      case Stream::Kind::inherited:
        break;
      case Stream::Kind::file: {
        const int flags = i == 0 ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC;
        const int opened = ::open(stream.path().c_str(), flags | O_CLOEXEC, 0644);
        if (opened < 0) {
          failure_ = stream.path().string() + ": " + std::strerror(errno);
          break;
        }
        fd = high_copy(opened);
        ::close(opened);
        break;
      }
      case Stream::Kind::descriptor:
        fd = high_copy(stream.fd());
        break;
      case Stream::Kind::terminal:
        fd = high_copy(slave);
        break;
    }
    given[i] = fd;
  }
  int errors_pipe[2] = {-1, -1};
  if (failure_.empty() && ::pipe2(errors_pipe, O_CLOEXEC) != 0) failure_ = "pipe failed";
  if (!failure_.empty()) {
    for (int& fd : given) {
      if (fd >= 0) close_fd(fd);
    }
    for (int& fd : ours) close_fd(fd);
    close_fd(slave);
    close_fd(master_);
    return;
  }

  // Everything the child needs is made before fork: after it, only exec-safe calls.
  std::vector<std::string> environment = environment_of(command);
  std::vector<char*> envp = pointers_to(environment);
  std::vector<char*> argv = pointers_to(words);
  const bool search_path = words.front().find('/') == std::string::npos;
  const std::string folder = command.folder.string();
  const pid_t parent = ::getpid();
  const bool job_control = command.job_control && wants_terminal;

  start_ = Clock::now();
  const pid_t pid = ::fork();
  const int fork_error = errno;
  if (pid == 0) {
    // Ends with the test, also when the test is killed.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(126);
    // A process group of its own, so that the deadline reaches all it starts; with a terminal,
    // a session whose controlling terminal that is, so that typed Ctrl+C reaches it.
    if (wants_terminal) {
      ::setsid();
      ::ioctl(slave, TIOCSCTTY, 0);
    } else {
      ::setpgid(0, 0);
    }
    ::signal(SIGPIPE, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int i = 0; i < 3; ++i) {
      if (given[i] == -1) ::close(i);
      if (given[i] >= 0) ::dup2(given[i], i);
    }
    StartError error{0, 0};
    if (!folder.empty() && ::chdir(folder.c_str()) != 0) {
      error = {step_folder, errno};
    } else {
      if (job_control) lead_job(slave, errors_pipe[1]);
      // Only 0, 1 and 2 are passed on: a stray descriptor of the test's could keep a pipe open.
      ::syscall(SYS_close_range, 3U, ~0U, 4U /* CLOSE_RANGE_CLOEXEC */);
      if (search_path) {
        ::execvpe(argv[0], argv.data(), envp.data());
      } else {
        ::execve(argv[0], argv.data(), envp.data());
      }
      error = {step_exec, errno};
    }
    report_start(errors_pipe[1], error);
    ::_exit(127);
  }
  if (pid > 0 && !wants_terminal) ::setpgid(pid, pid);  // also here, against the race
  for (int& fd : given) {
    if (fd >= 0) close_fd(fd);
  }
  close_fd(slave);
  ::close(errors_pipe[1]);
  // Until the program runs: the end of the pipe, with its exec; before it, what failed, and
  // under job control the program's process id.
  StartError error{0, 0};
  pid_t program = pid;
  for (StartError record{0, 0}; pid > 0;) {
    const ssize_t count = ::read(errors_pipe[0], &record, sizeof record);
    if (count < 0 && errno == EINTR) continue;
    if (count != static_cast<ssize_t>(sizeof record)) break;
    if (record.step == step_program) {
      program = record.error;
    } else {
      error = record;
    }
  }
  ::close(errors_pipe[0]);
  if (pid < 0 || error.step != 0) {
    if (pid > 0) {
      int status = 0;
      ::waitpid(pid, &status, 0);
    }
    failure_ = pid < 0                     ? std::string("fork: ") + std::strerror(fork_error)
               : error.step == step_folder ? folder + ": " + std::strerror(error.error)
               : error.step == step_job    ? std::string("job: ") + std::strerror(error.error)
                                           : words.front() + ": " + std::strerror(error.error);
    for (int& fd : ours) close_fd(fd);
    close_fd(master_);
    return;
  }
  pid_ = pid;
  program_ = program;
  pid_fd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  input_ = ours[0];
  output_fd_ = ours[1];
  errors_fd_ = ours[2];
  for (int fd : {input_, output_fd_, errors_fd_}) {
    if (fd >= 0) set_non_blocking(fd);
  }
}

Child::~Child() {
  if (started() && (!status_ || !group_ended_)) {
    if (grace_ > 0ms && !status_) {
      kill_group(SIGTERM);
      kill_group(SIGCONT);
      const auto until = Clock::now() + grace_;
      while (!status_ && Clock::now() < until) step(until);
    }
    kill_group(SIGKILL);
    reap(true);
    end_rest();
  }
  close_all();
}

void Child::close_all() {
  close_fd(input_);
  close_fd(output_fd_);
  close_fd(errors_fd_);
  close_fd(master_);
  close_fd(pid_fd_);
}

bool Child::step(Clock::time_point until, std::string_view* pending) {
  const int write_fd = pending == nullptr || pending->empty() ? -1
                       : input_is_terminal_                   ? master_
                                                              : input_;
  pollfd fds[4];
  int* sources[4] = {};
  nfds_t count = 0;
  const auto watch = [&](int& fd, short events) {
    if (fd < 0) return;
    fds[count] = {fd, events, 0};
    sources[count++] = &fd;
  };
  watch(output_fd_, POLLIN);
  watch(errors_fd_, POLLIN);
  if (!master_ended_) {
    watch(master_, static_cast<short>(POLLIN | (write_fd == master_ ? POLLOUT : 0)));
  } else if (write_fd == master_) {
    watch(master_, POLLOUT);
  }
  if (write_fd >= 0 && write_fd == input_) watch(input_, POLLOUT);
  if (!status_) watch(pid_fd_, POLLIN);
  int timeout = milliseconds_until(until);
  // Without a process descriptor the end can only be found by asking now and then; nor is there
  // one for the end of what the child left in its process group.
  if ((!status_ && pid_fd_ < 0) || (status_ && !group_ended_)) timeout = std::min(timeout, 10);
  if (count == 0 && status_ && group_ended_) return false;
  const int ready = ::poll(fds, count, timeout);
  bool happened = false;
  if (!status_ && pid_fd_ < 0) reap(false);
  if (status_ && !group_ended_) {
    check_group();
    happened = group_ended_;
  }
  if (ready <= 0) return happened;
  const auto write_pending = [&](int& fd) {
    const ssize_t written = ::write(fd, pending->data(), pending->size());
    if (written > 0) {
      pending->remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno != EAGAIN && errno != EINTR) {
      // EPIPE: the child has closed its end; EIO: nobody holds the terminal any more.
      input_refused_ = true;
      if (&fd == &input_) close_fd(input_);
      *pending = {};
    }
    happened = true;
  };
  char chunk[65536];
  for (nfds_t i = 0; i < count; ++i) {
    int& fd = *sources[i];
    const short events = fds[i].revents;
    if (events == 0 || fd < 0) continue;
    if (&fd == &pid_fd_) {
      reap(false);
      happened = true;
      continue;
    }
    if (fd == write_fd && (events & (POLLOUT | POLLERR)) != 0) write_pending(fd);
    if (&fd == &input_ || fd < 0) continue;
    if ((events & (POLLIN | POLLHUP | POLLERR)) == 0 || (&fd == &master_ && master_ended_)) {
      continue;
    }
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got > 0) {
      (&fd == &errors_fd_ ? errors_ : output_).append(chunk, static_cast<std::size_t>(got));
    } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
      // The end of a pipe; on the terminal, EIO once no process holds its other side.
      if (&fd == &master_) {
        master_ended_ = true;
      } else {
        close_fd(fd);
      }
    }
    happened = true;
  }
  return happened;
}

bool Child::finished() const {
  return status_ && group_ended_ && output_fd_ < 0 && errors_fd_ < 0 &&
         (master_ < 0 || master_ended_);
}

void Child::reap(bool block) {
  if (!started() || status_) return;
  int status = 0;
  pid_t done;
  while ((done = ::wait4(pid_, &status, block ? 0 : WNOHANG, &usage_)) < 0 && errno == EINTR) {
  }
  if (done != pid_) return;
  status_ = status;
  duration_ = std::chrono::duration_cast<Milliseconds>(Clock::now() - start_);
  close_fd(pid_fd_);
  check_group();
}

void Child::check_group() {
  if (!status_ || group_ended_) return;
  // While any process is in a group, the group's id cannot go to another process.
  const auto ended = [](pid_t group) { return ::kill(-group, 0) != 0 || !group_is_running(group); };
  group_ended_ = ended(pid_) && (program_ == pid_ || ended(program_));
}

void Child::end_rest() {
  if (!status_ || group_ended_) return;
  ::kill(-pid_, SIGKILL);
  if (program_ != pid_) ::kill(-program_, SIGKILL);
  const auto until = Clock::now() + 5s;
  while (!group_ended_ && Clock::now() < until) {
    pause_for(5ms);
    check_group();
  }
  group_ended_ = true;
}

void Child::kill_group(int signal_number) {
  if (!started() || group_ended_) return;
  for (const pid_t group : {pid_, program_}) {
    ::kill(-group, signal_number);
    if (!status_) ::kill(group, signal_number);
  }
}

bool Child::send(std::string_view bytes, Milliseconds deadline) {
  const auto until = Clock::now() + deadline;
  while (!bytes.empty()) {
    if ((input_is_terminal_ ? master_ : input_) < 0 || input_refused_) return false;
    // Keys typed after the program's end would wait for nobody.
    if (input_is_terminal_ && status_) return false;
    if (Clock::now() >= until) return false;
    step(until, &bytes);
  }
  return !input_refused_;
}

void Child::close_input() {
  close_fd(input_);
}

bool Child::await(const std::function<bool()>& ready, Milliseconds deadline) {
  const auto until = Clock::now() + deadline;
  for (;;) {
    if (ready()) return true;
    if (!started() || finished() || Clock::now() >= until) return false;
    // Asked again after a while when nothing comes: `ready` may wait on more than the output,
    // such as the state of the child's process.
    step(std::min(until, Clock::now() + std::chrono::milliseconds(5)));
  }
}

bool Child::await_output(std::string_view text, Milliseconds deadline) {
  return await([&] { return output_.find(text) != std::string::npos; }, deadline);
}

bool Child::collect(Milliseconds wait) {
  const std::size_t before = output_.size() + errors_.size();
  await([&] { return output_.size() + errors_.size() != before; }, wait);
  return output_.size() + errors_.size() != before;
}

termios Child::terminal_modes() const {
  termios modes{};
  // A terminal's main side reports the modes of its other side.
  if (master_ >= 0) ::tcgetattr(master_, &modes);
  return modes;
}

void Child::resize(TerminalSize size) {
  winsize new_size{};
  new_size.ws_col = static_cast<unsigned short>(size.columns);
  new_size.ws_row = static_cast<unsigned short>(size.rows);
  if (master_ >= 0) ::ioctl(master_, TIOCSWINSZ, &new_size);
}

void Child::signal(int number) const {
  if (started() && !status_) ::kill(program_, number);
}

bool Child::running() {
  reap(false);
  return started() && !status_;
}

Outcome Child::wait(Milliseconds deadline) {
  Outcome outcome;
  if (!started()) {
    outcome.exit_code = 127;
    outcome.errors = failure_;
    return outcome;
  }
  close_input();
  const auto until = Clock::now() + deadline;
  while (!finished() && Clock::now() < until) step(until);
  if (!finished()) {
    // Still running, or something it started still runs or holds its output.
    outcome.timed_out = true;
    std::fprintf(stderr, "%s: %s at its deadline of %lld ms; killed with its process group\n",
                 name_.c_str(), status_ ? "ended, but not what it started," : "still running",
                 static_cast<long long>(deadline.count()));
    kill_group(SIGKILL);
    reap(true);
    end_rest();
    while (step(Clock::now())) {
    }
  }
  outcome.status = *status_;
  if (WIFEXITED(*status_)) outcome.exit_code = WEXITSTATUS(*status_);
  if (WIFSIGNALED(*status_)) outcome.signal = WTERMSIG(*status_);
  outcome.input_refused = input_refused_;
  outcome.output = output_;
  outcome.errors = errors_;
  outcome.usage = usage_;
  outcome.duration = duration_;
  return outcome;
}

Outcome run(const Command& command, std::string_view input, Milliseconds deadline) {
  const auto until = Clock::now() + deadline;
  Child child(command);
  if (!input.empty()) child.send(input, deadline);
  return child.wait(
      std::max(Milliseconds(0), std::chrono::duration_cast<Milliseconds>(until - Clock::now())));
}

void pause_for(Milliseconds interval) {
  std::this_thread::sleep_for(interval);
}

namespace {

// The folders made for this process's runs, removed when it ends.
std::vector<std::filesystem::path>& made_folders() {
  static std::vector<std::filesystem::path> folders;
  return folders;
}

void remove_made_folders() {
  for (const auto& folder : made_folders()) {
    std::error_code ignored;
    // A test may have taken away the folder's own permissions.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(folder, ignored);
  }
}

}  // namespace

std::filesystem::path new_folder(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  made_folders().push_back(pattern);
  static const bool removed_at_exit = std::atexit(remove_made_folders) == 0;
  static_cast<void>(removed_at_exit);
  return pattern;
}

std::optional<std::string> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace harness
