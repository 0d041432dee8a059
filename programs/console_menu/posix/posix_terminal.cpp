// The text screen on a POSIX terminal: raw keyboard, ANSI control sequences, and the terminal
// given back as it was however the program ends, and while it is stopped.

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "screen_backend.hpp"
#include "terminal_keys.hpp"
#include "terminal_output.hpp"

namespace text_screen::backend {

namespace {

constexpr int keyboard = STDIN_FILENO;
constexpr int display = STDOUT_FILENO;

// How long the terminal is given to say where its cursor stands. Terminals answer within a few
// milliseconds, over a slow link within some tens; one that never answers costs this much.
constexpr int cursor_report_wait = 250;

termios saved_modes{};
termios program_modes{};
// The terminal is in the program's modes now; it should be, whenever the program runs.
volatile sig_atomic_t modes_changed = 0;
volatile sig_atomic_t modes_wanted = 0;
volatile sig_atomic_t size_changed = 1;
volatile sig_atomic_t repaint_wanted = 0;
volatile sig_atomic_t continued = 0;
// The signal handlers wake a wait for keys through this pipe.
int wake_pipe[2] = {-1, -1};

int columns = 80;
int rows = 24;
terminal_output::Charset charset = terminal_output::Charset::utf8;

// Output collects here and goes to the terminal in one write per operation.
std::string pending_output;
std::string last_colours;

terminal_keys::Decoder decoder;
// Decoded from the keyboard's bytes; those from `delivered` on are still to be delivered.
// (No deque: its constructor allocates, before the library can report memory exhaustion.)
std::vector<terminal_keys::Event> events;
std::size_t delivered = 0;
std::int64_t last_byte_at = 0;

void write_all(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t count = ::write(display, data, size);
    if (count > 0) {
      data += count;
      size -= static_cast<std::size_t>(count);
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else {
      return;
    }
  }
}

void send() {
  write_all(pending_output.data(), pending_output.size());
  pending_output.clear();
}

// The signal handlers below stick to async-signal-safe calls and keep errno as they found it.

void restore_terminal() {
  if (modes_changed == 0) return;
  modes_changed = 0;
  static const char reset[] = "\033(B\033[0m\033[?25h";
  write_all(reset, sizeof reset - 1);
  ::tcsetattr(keyboard, TCSANOW, &saved_modes);
}

void wake() {
  if (wake_pipe[1] >= 0) {
    const ssize_t ignored = ::write(wake_pipe[1], "", 1);
    (void)ignored;
  }
}

void restore_at_exit() {
  modes_wanted = 0;
  restore_terminal();
}

void end_by_signal(int signal_number) {
  modes_wanted = 0;
  restore_terminal();
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

// The processor-exception signals: the library's handler turns a fault of the program into a
// run-time error report, whose end gives the terminal back. Sent by another process, they are
// no fault: the library lets them end the process at once, so the terminal goes back first.
constexpr int fault_signals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP};
struct sigaction library_fault_actions[std::size(fault_signals)];

void on_fault_signal(int signal_number, siginfo_t* info, void* context) {
  if (info->si_code <= 0) {
    end_by_signal(signal_number);
    return;
  }
  for (std::size_t i = 0; i < std::size(fault_signals); ++i) {
    if (fault_signals[i] != signal_number) continue;
    const struct sigaction& library = library_fault_actions[i];
    if ((library.sa_flags & SA_SIGINFO) != 0) {
      library.sa_sigaction(signal_number, info, context);
    } else if (library.sa_handler != SIG_IGN && library.sa_handler != SIG_DFL) {
      library.sa_handler(signal_number);
    } else {
      end_by_signal(signal_number);
    }
    return;
  }
}

void install_fault_handlers() {
  struct sigaction action {};
  ::sigemptyset(&action.sa_mask);
  action.sa_sigaction = &on_fault_signal;
  // On the library's own stack, where a stack overflow can still be handled.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  for (std::size_t i = 0; i < std::size(fault_signals); ++i) {
    ::sigaction(fault_signals[i], &action, &library_fault_actions[i]);
  }
}

void note_resize(int) {
  const int saved_errno = errno;
  size_changed = 1;
  repaint_wanted = 1;
  wake();
  errno = saved_errno;
}

// Continued, after SIGTSTP or SIGSTOP: the program's modes again, and the screen painted anew
// over whatever the shell wrote meanwhile.
void resume(int) {
  const int saved_errno = errno;
  if (modes_wanted != 0) {
    ::tcsetattr(keyboard, TCSANOW, &program_modes);
    modes_changed = 1;
  }
  continued = 1;
  repaint_wanted = 1;
  wake();
  errno = saved_errno;
}

void install_stop_handler();

// Stopped from outside: the shell gets the terminal as it was, and the program stops.
void stop_by_signal(int) {
  const int saved_errno = errno;
  restore_terminal();
  ::signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  ::sigemptyset(&stop);
  ::sigaddset(&stop, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  ::raise(SIGTSTP);
  // Continued, or never stopped: the kernel does not stop a process group that no shell
  // controls (a program started as a terminal's first process). Either way it runs on as before.
  install_stop_handler();
  resume(0);
  errno = saved_errno;
}

void install_stop_handler() {
  struct sigaction action {};
  ::sigemptyset(&action.sa_mask);
  action.sa_handler = &stop_by_signal;
  ::sigaction(SIGTSTP, &action, nullptr);
}

void open_wake_pipe() {
  if (::pipe(wake_pipe) != 0) {
    wake_pipe[0] = wake_pipe[1] = -1;
    return;
  }
  for (const int end : wake_pipe) {
    ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
    ::fcntl(end, F_SETFD, FD_CLOEXEC);
  }
}

void install_handlers() {
  std::atexit(&restore_at_exit);
  struct sigaction action {};
  ::sigemptyset(&action.sa_mask);
  action.sa_handler = &end_by_signal;
  // The signals that end a process by default and are sent to one in practice; SIGKILL cannot
  // be caught.
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGALRM, SIGUSR1, SIGUSR2,
                            SIGXCPU, SIGXFSZ, SIGSYS, SIGVTALRM, SIGPROF}) {
    ::sigaction(signal_number, &action, nullptr);
  }
  action.sa_handler = &note_resize;
  ::sigaction(SIGWINCH, &action, nullptr);
  action.sa_handler = &resume;
  ::sigaction(SIGCONT, &action, nullptr);
  install_stop_handler();
  install_fault_handlers();
}

// The terminal has gone: end as a hang-up ends the program.
[[noreturn]] void terminal_lost() {
  modes_wanted = 0;
  restore_terminal();
  ::signal(SIGHUP, SIG_DFL);
  ::raise(SIGHUP);
  std::_Exit(1);
}

std::int64_t milliseconds_now() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

enum class Received { bytes, nothing, woken };

// Waits up to `wait` milliseconds (-1: for ever) for keyboard bytes and decodes them, or for
// a signal handler to wake it.
Received receive(int wait) {
  pollfd waiting[2] = {{keyboard, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
  int ready = 0;
  // Every handler that matters wakes the pipe, so a wait cut short ends at once after this.
  do {
    ready = ::poll(waiting, 2, wait);
  } while (ready < 0 && errno == EINTR);
  if (ready <= 0) return Received::nothing;
  if ((waiting[1].revents & POLLIN) != 0) {
    char drained[64];
    while (::read(wake_pipe[0], drained, sizeof drained) > 0) {
    }
    return Received::woken;
  }
  char data[4096];
  const ssize_t count = ::read(keyboard, data, sizeof data);
  if (count > 0) {
    last_byte_at = milliseconds_now();
    decoder.take({data, static_cast<std::size_t>(count)}, events);
    return Received::bytes;
  }
  if (count < 0 && (errno == EINTR || errno == EAGAIN)) return Received::nothing;
  terminal_lost();
}

// How long an unfinished sequence may still wait for its next byte. Once the wait is over the
// sequence is decided as it stands, and the answer is 0.
int sequence_wait_left() {
  const std::int64_t left = last_byte_at + terminal_keys::escape_wait - milliseconds_now();
  if (left > 0) return static_cast<int>(left);
  // Bytes already waiting (the program may have been held up past the wait) go with the sequence.
  if (receive(0) == Received::nothing) decoder.time_out(events);
  return 0;
}

void ask_cursor_position(int& column, int& row) {
  decoder.expect_cursor_report();
  pending_output += "\033[6n";
  send();
  const std::int64_t deadline = milliseconds_now() + cursor_report_wait;
  for (;;) {
    // Keys typed ahead of the answer stay for the program.
    const auto report = std::find_if(
        events.begin() + static_cast<std::ptrdiff_t>(delivered), events.end(),
        [](const auto& event) { return event.kind == terminal_keys::Event::Kind::cursor_report; });
    if (report != events.end()) {
      row = report->row;
      column = report->column;
      events.erase(report);
      return;
    }
    const std::int64_t left = deadline - milliseconds_now();
    if (left <= 0) return;
    int wait = static_cast<int>(left);
    if (decoder.pending()) {
      const int sequence_left = sequence_wait_left();
      if (sequence_left == 0) continue;
      wait = std::min(wait, sequence_left);
    }
    receive(wait);
  }
}

terminal_output::Charset locale_charset() {
  // Only the character type is looked at, and the library's locale is left as it was.
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string previous = current != nullptr ? current : "C";
  std::setlocale(LC_CTYPE, "");
  const bool utf8 = std::strcmp(::nl_langinfo(CODESET), "UTF-8") == 0;
  std::setlocale(LC_CTYPE, previous.c_str());
  return utf8 ? terminal_output::Charset::utf8 : terminal_output::Charset::line_drawing;
}

void read_size() {
  size_changed = 0;
  winsize size{};
  if (::ioctl(display, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    columns = size.ws_col;
    rows = size.ws_row;
  }
}

void move_to(int column, int row) {
  pending_output += "\033[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

void use_colours(Colours colours) {
  std::string selection = terminal_output::select_colours(colours);
  if (selection == last_colours) return;
  pending_output += selection;
  last_colours = std::move(selection);
}

}  // namespace

StartState start() {
  StartState state;
  if (::isatty(keyboard) == 0 || ::isatty(display) == 0) {
    state.failure = "No terminal to draw on: standard input and output must be a terminal.";
    return state;
  }
  winsize size{};
  if (::tcgetattr(keyboard, &saved_modes) != 0 || ::ioctl(display, TIOCGWINSZ, &size) != 0) {
    state.failure = "The terminal's settings cannot be read.";
    return state;
  }
  read_size();
  charset = locale_charset();

  program_modes = saved_modes;
  program_modes.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  program_modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  // Ctrl+C still interrupts; Ctrl+Z typed is a key like any other, so that the program is only
  // stopped from outside.
  program_modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  program_modes.c_cflag = (program_modes.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB)) | CS8;
  program_modes.c_cc[VMIN] = 1;
  program_modes.c_cc[VTIME] = 0;
  program_modes.c_cc[VSUSP] = _POSIX_VDISABLE;
  open_wake_pipe();
  install_handlers();
  // TCSANOW keeps what was typed ahead.
  if (::tcsetattr(keyboard, TCSANOW, &program_modes) != 0) {
    state.failure = "The terminal cannot be switched to single keys.";
    return state;
  }
  modes_changed = 1;
  modes_wanted = 1;

  ask_cursor_position(state.column, state.row);
  state.columns = columns;
  state.rows = rows;
  return state;
}

void screen_size(int& screen_columns, int& screen_rows) {
  if (size_changed != 0) read_size();
  screen_columns = columns;
  screen_rows = rows;
}

void paint(int column, int row, std::string_view text, Colours colours) {
  move_to(column, row);
  use_colours(colours);
  terminal_output::append_text(pending_output, text, charset);
}

void clear_screen(Colours colours) {
  use_colours(colours);
  pending_output += "\033[2J";
}

void clear_line_end(int column, int row, Colours colours) {
  move_to(column, row);
  use_colours(colours);
  pending_output += "\033[K";
}

void scroll_up(Colours colours) {
  move_to(1, rows);
  use_colours(colours);
  pending_output += "\n";
}

void show_cursor(int column, int row) {
  move_to(column, row);
  send();
}

Input next_input() {
  for (;;) {
    if (repaint_wanted != 0) {
      repaint_wanted = 0;
      // The shell has had the terminal: its colours are no longer known.
      if (continued != 0) {
        continued = 0;
        last_colours.clear();
      }
      return {Input::Kind::repaint, {}};
    }
    while (delivered < events.size()) {
      const terminal_keys::Event event = events[delivered++];
      if (delivered == events.size()) {
        events.clear();
        delivered = 0;
      }
      if (event.kind == terminal_keys::Event::Kind::key) return {Input::Kind::key, event.key};
    }
    int wait = -1;
    if (decoder.pending()) {
      wait = sequence_wait_left();
      if (wait == 0) continue;
    }
    receive(wait);
  }
}

bool key_ready() {
  while (receive(0) != Received::nothing) {
  }
  for (; delivered < events.size(); ++delivered) {
    if (events[delivered].kind == terminal_keys::Event::Kind::key) return true;
  }
  events.clear();
  delivered = 0;
  return false;
}

}  // namespace text_screen::backend
