#pragma once

// The one way a test starts a program: its standard descriptors as the test chooses them, its
// environment, a wrapper in front of it (valgrind, Wine), and a deadline after which it is killed
// together with every process it started in its process group. Needs no test framework, so that
// the fuzz drivers can build it too.

#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harness {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::milliseconds;

// Where one of a child's standard descriptors leads.
class Stream {
 public:
  enum class Kind { pipe, closed, inherited, file, descriptor, terminal };

  // A pipe of the test's: the test sends the input and collects the output.
  static Stream pipe() { return Stream(Kind::pipe); }
  // No descriptor at all.
  static Stream closed() { return Stream(Kind::closed); }
  // The test's own descriptor of the same number.
  static Stream inherited() { return Stream(Kind::inherited); }
  // A file opened for the child: for reading as input, created or emptied as output. /dev/null
  // and /dev/full are files too.
  static Stream file(std::filesystem::path path);
  // A descriptor the test holds; it stays open in the test.
  static Stream descriptor(int fd);
  // The run's pseudo-terminal, which becomes the child's controlling terminal.
  static Stream terminal() { return Stream(Kind::terminal); }

  Kind kind() const { return kind_; }
  const std::filesystem::path& path() const { return path_; }
  int fd() const { return fd_; }

 private:
  explicit Stream(Kind kind) : kind_(kind) {}
  Kind kind_;
  std::filesystem::path path_{};
  int fd_ = -1;
};

// Changes to the environment: a value to set, or none to remove the variable.
using Environment = std::map<std::string, std::optional<std::string>>;

struct TerminalSize {
  int columns = 80;
  int rows = 25;
};

struct Command {
  // The program (a path, or a name looked up in PATH) and its arguments.
  std::vector<std::string> arguments;
  // Words in front of the program: valgrind and its options, or Wine.
  std::vector<std::string> wrapper{};
  // The working folder; the test's own when empty.
  std::filesystem::path folder{};
  Environment environment{};
  // Starts from an empty environment rather than the test's.
  bool clean_environment = false;
  Stream input = Stream::pipe();
  Stream output = Stream::pipe();
  Stream errors = Stream::inherited();
  // For an output pipe: its capacity in bytes, when it should differ from the system's.
  int output_pipe_size = 0;
  // For Stream::terminal(): its size, and keys typed before the program starts.
  TerminalSize terminal_size{};
  std::string typed_ahead{};
  // With a terminal: the program runs as a shell with job control runs it, in a process group
  // of its own in the terminal's foreground, under a small process that leads the session and
  // ends as the program does. The kernel then stops the program on SIGTSTP, which it never does
  // to a session's leader, the program itself otherwise.
  bool job_control = false;
  // When the test ends a child early: how long it may take after SIGTERM (an X server removes
  // its lock file) before SIGKILL. Zero: SIGKILL at once.
  Milliseconds grace{0};
  // Names the run in messages, such as the case of a table; the command line when empty.
  std::string name{};
};

// A command whose standard input, output and error are one new terminal, as xterm's.
Command on_terminal(std::vector<std::string> arguments, TerminalSize size = {});

// How a child ended.
struct Outcome {
  std::optional<int> exit_code{};  // when it exited
  int signal = 0;                  // when a signal ended it
  bool timed_out = false;          // killed at the deadline
  bool input_refused = false;      // stopped reading before it had taken all its input
  int status = 0;                  // the wait status
  std::string output{};
  std::string errors{};
  rusage usage{};
  Milliseconds duration{};

  // The exit code, or 128 + the signal, as a shell gives them.
  int code() const { return exit_code ? *exit_code : 128 + signal; }
  // "exit code 0", "signal 13 (Broken pipe)", "killed at its deadline".
  std::string description() const;
};

// A started program. Destroying it ends it, and what it started in its process group, if they
// are still running.
class Child {
 public:
  explicit Child(const Command& command);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // False when the program could not be started; failure() says why.
  bool started() const { return pid_ > 0; }
  const std::string& failure() const { return failure_; }
  // The program's process (also under job control, where another process leads its session).
  pid_t pid() const { return program_; }
  const std::string& name() const { return name_; }

  // Writes `bytes` to the child's input (its pipe or its terminal), collecting its output
  // meanwhile so that neither side can stall; false when the child stopped reading (its end of
  // the pipe is gone) or the deadline passed first.
  bool send(std::string_view bytes, Milliseconds deadline = std::chrono::seconds(10));
  // The child's input pipe reaches its end.
  void close_input();
  bool input_refused() const { return input_refused_; }

  // Collects what the child writes until `ready()` holds; false when the deadline passes, or when
  // the child has ended and written everything, without it. `ready()` is asked whenever output
  // comes, and every few milliseconds besides.
  bool await(const std::function<bool()>& ready, Milliseconds deadline);
  bool await_output(std::string_view text, Milliseconds deadline);
  // Collects what arrives within `wait`; whether anything did.
  bool collect(Milliseconds wait);

  // What the child has written so far to its output pipe or its terminal, and to its error pipe.
  const std::string& output() const { return output_; }
  const std::string& errors() const { return errors_; }

  // The terminal's modes as it was made, and now (as the child has set them); a new size for
  // it, upon which the kernel sends SIGWINCH to the child's process group.
  const termios& terminal_modes_at_start() const { return modes_at_start_; }
  termios terminal_modes() const;
  void resize(TerminalSize size);

  // Sends a signal to the program itself.
  void signal(int number) const;

  // Whether the program itself still runs.
  bool running();
  // Closes the input pipe and waits for the child's end, and for the end of what it started in
  // its process group, collecting its output. At the deadline the process group is killed, the
  // run is named on standard error, and the outcome says so.
  Outcome wait(Milliseconds deadline);

 private:
  // One round of waiting, up to `until`: reads what is ready, writes from `pending`, notes the
  // child's end. Whether anything happened.
  bool step(Clock::time_point until, std::string_view* pending = nullptr);
  bool finished() const;
  // Reaps the child once it has exited, and looks at what is left of its process group.
  void reap(bool block);
  // Notes when nothing of the child's process group runs any more.
  void check_group();
  // Ends what is left of the process group, and waits (bounded) until it has gone.
  void end_rest();
  void kill_group(int signal_number);
  void close_all();

  std::string name_;
  std::string failure_;
  Milliseconds grace_;
  // The process started, which is waited for; and the program, which is the same process
  // except under job control.
  pid_t pid_ = -1;
  pid_t program_ = -1;
  int pid_fd_ = -1;
  int input_ = -1;
  int output_fd_ = -1;
  int errors_fd_ = -1;
  int master_ = -1;
  termios modes_at_start_{};
  bool master_ended_ = false;
  bool input_is_terminal_ = false;
  bool input_refused_ = false;
  bool group_ended_ = false;
  std::optional<int> status_;
  rusage usage_{};
  Clock::time_point start_;
  Milliseconds duration_{};
  std::string output_;
  std::string errors_;
};

// Starts the command, sends it `input`, closes its input and waits for its end.
Outcome run(const Command& command, std::string_view input, Milliseconds deadline);

// Waits `interval` between two probes of poll_for.
void pause_for(Milliseconds interval);

// Polls `probe` until it yields a value (or true), or the deadline passes; for states that give
// no event to wait on, such as an X server's windows.
template <typename Probe>
auto poll_for(Probe probe, Milliseconds deadline,
              Milliseconds interval = std::chrono::milliseconds(50)) {
  const auto until = Clock::now() + deadline;
  for (;;) {
    auto value = probe();
    if (value || Clock::now() >= until) return value;
    pause_for(interval);
  }
}

// Whether a process other than a zombie is in process group `group`.
bool group_is_running(pid_t group);

// A new folder under the temporary folder, named after `prefix`; removed when the test process
// ends.
std::filesystem::path new_folder(const std::string& prefix);

// A file's bytes, or nothing when it cannot be opened.
std::optional<std::string> read_file(const std::filesystem::path& path);

}  // namespace harness
