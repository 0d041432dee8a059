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
#include <string>
#include <vector>

#include "console_support/runtime.hpp"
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
// The terminal may be in the program's modes: set before they are changed, cleared only once
// the modes found at start are back.
volatile sig_atomic_t modes_changed = 0;
// The program wants its modes, from start to end (also while it is stopped).
volatile sig_atomic_t modes_wanted = 0;
// Continued after a stop: the modes are taken again before the next write or read.
volatile sig_atomic_t retake_wanted = 0;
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

// From here to terminal_lost, all is async-signal-safe: the signal handlers use it, and so does
// the library's end after a run-time error, which may come from a fault inside the allocator.
// Every terminal call is retried when a signal interrupts it.

bool is_terminal(int descriptor) {
  for (;;) {
    if (::isatty(descriptor) != 0) return true;
    if (errno != EINTR) return false;
  }
}

int get_modes(termios& modes) {
  int result = 0;
  while ((result = ::tcgetattr(keyboard, &modes)) != 0 && errno == EINTR) {
  }
  return result;
}

int set_modes(const termios& modes) {
  int result = 0;
  while ((result = ::tcsetattr(keyboard, TCSANOW, &modes)) != 0 && errno == EINTR) {
  }
  return result;
}

int get_size(winsize& size) {
  int result = 0;
  while ((result = ::ioctl(display, TIOCGWINSZ, &size)) != 0 && errno == EINTR) {
  }
  return result;
}

// A terminal that another program opened non-blocking takes more once it is ready again, as a
// blocking write would wait.
bool wait_until_writable() {
  pollfd ready{display, POLLOUT, 0};
  for (;;) {
    const int count = ::poll(&ready, 1, -1);
    if (count > 0) return true;
    if (count < 0 && errno != EINTR) return false;
  }
}

// False when the terminal takes no more: it has gone.
bool write_all(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t count = ::write(display, data, size);
    if (count > 0) {
      data += count;
      size -= static_cast<std::size_t>(count);
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && wait_until_writable()) {
      continue;
    } else {
      return false;
    }
  }
  return true;
}

void tell_restore_failed() {
  static const char message[] = "The terminal's settings cannot be restored.\n";
  const char* data = message;
  std::size_t size = sizeof message - 1;
  while (size > 0) {
    const ssize_t count = ::write(STDERR_FILENO, data, size);
    if (count > 0) {
      data += count;
      size -= static_cast<std::size_t>(count);
    } else if (count >= 0 || errno != EINTR) {
      return;
    }
  }
}

std::size_t append(char* out, std::size_t at, const char* text) {
  while (*text != '\0') out[at++] = *text++;
  return at;
}

std::size_t append_number(char* out, std::size_t at, unsigned value) {
  char digits[10];
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count > 0) out[at++] = digits[--count];
  return at;
}

// Gives the terminal back as it was found: its modes, its colours and character set, a visible
// cursor. With `to_last_row` (a stop, an end by a signal) the cursor first goes to the start of
// the last row, so that what the shell writes next comes below the menu. Safe against a signal
// at any point: until the modes are back the flag stays, and the next call does it all again.
// False when the modes could not be set.
bool give_back(bool to_last_row) {
  if (modes_changed == 0) return true;
  // Continued in the background, the program has not had the terminal again: it is another
  // job's now.
  const pid_t foreground = ::tcgetpgrp(keyboard);
  if (foreground > 0 && foreground != ::getpgrp()) return true;
  char sequence[48];
  std::size_t length = 0;
  if (to_last_row) {
    winsize size{};
    const unsigned last_row = get_size(size) == 0 && size.ws_row > 0
                                  ? size.ws_row
                                  : static_cast<unsigned>(std::max(rows, 1));
    length = append(sequence, length, "\033[");
    length = append_number(sequence, length, last_row);
    length = append(sequence, length, ";1H");
  }
  length = append(sequence, length, "\033(B\033[0m\033[?25h");
  // The modes matter more: they are set whether or not the terminal took these.
  write_all(sequence, length);
  if (set_modes(saved_modes) != 0) return false;
  modes_changed = 0;
  return true;
}

void block_signals() {
  sigset_t all;
  ::sigfillset(&all);
  ::sigprocmask(SIG_BLOCK, &all, nullptr);
}

void wake() {
  if (wake_pipe[1] >= 0) {
    const ssize_t ignored = ::write(wake_pipe[1], "", 1);
    (void)ignored;
  }
}

// However the program ends through the library (the main program's end, halt, a run-time error,
// a signal that the library passes on): the terminal goes back. The process ends right after,
// so no signal is let in any more.
bool end_action(console_support::EndKind kind) {
  block_signals();
  modes_wanted = 0;
  const bool back = give_back(kind == console_support::EndKind::by_signal);
  if (!back) tell_restore_failed();
  return back;
}

// The signal's own default action, now: the end of the process, or a stop.
void take_default_action(int signal_number) {
  ::signal(signal_number, SIG_DFL);
  sigset_t only;
  ::sigemptyset(&only);
  ::sigaddset(&only, signal_number);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal_number);
}

// Every handler runs with all signals blocked: a second signal waits until the first one's
// handler has given the terminal back, and then finds the process ended.
void install(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  ::sigfillset(&action.sa_mask);
  action.sa_handler = handler;
  ::sigaction(signal_number, &action, nullptr);
}

void end_by_signal(int signal_number) {
  modes_wanted = 0;
  if (!give_back(true)) tell_restore_failed();
  take_default_action(signal_number);
}

void note_resize(int) {
  const int saved_errno = errno;
  size_changed = 1;
  repaint_wanted = 1;
  wake();
  errno = saved_errno;
}

// Continued, after a stop: the program's modes again, and the screen painted anew over whatever
// the shell wrote meanwhile. The modes are taken by the program itself, which the kernel stops
// again while it runs in the background.
void resume(int) {
  const int saved_errno = errno;
  retake_wanted = 1;
  continued = 1;
  repaint_wanted = 1;
  wake();
  errno = saved_errno;
}

// Stopped from outside (SIGTSTP, or SIGTTIN or SIGTTOU sent as one): the shell gets the terminal
// as it was, and the program stops.
void stop_by_signal(int signal_number) {
  const int saved_errno = errno;
  give_back(true);
  // The kernel does not stop a process group that no shell controls (a program started as a
  // terminal's first process): it runs on at once, and takes the terminal again as after a stop.
  take_default_action(signal_number);
  sigset_t only;
  ::sigemptyset(&only);
  ::sigaddset(&only, signal_number);
  ::sigprocmask(SIG_BLOCK, &only, nullptr);
  install(signal_number, &stop_by_signal);
  resume(0);
  errno = saved_errno;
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
  // The signals that end a process by default and are sent to one in practice; SIGKILL cannot
  // be caught. The processor-exception signals are the library's, which runs the end action
  // before any of them takes its default action.
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGALRM, SIGUSR1, SIGUSR2,
                            SIGXCPU, SIGXFSZ, SIGSYS, SIGVTALRM, SIGPROF}) {
    install(signal_number, &end_by_signal);
  }
  install(SIGWINCH, &note_resize);
  install(SIGCONT, &resume);
  for (int signal_number : {SIGTSTP, SIGTTIN, SIGTTOU}) install(signal_number, &stop_by_signal);
  console_support::set_end_action(&end_action);
}

// The terminal has gone: end as a hang-up ends the program. Nobody is left to read that the
// modes could not be set.
[[noreturn]] void terminal_lost() {
  block_signals();
  modes_wanted = 0;
  give_back(true);
  take_default_action(SIGHUP);
  ::_exit(1);
}

// The main flow's side from here on.

// The program's modes; in the background the kernel stops the program (SIGTTOU) until it is
// continued in the foreground. The flag is set before and again after, so that a stop in
// between, which gives the terminal back, leaves it set with the modes the program's.
bool take_terminal() {
  modes_changed = 1;
  if (set_modes(program_modes) != 0) return false;
  modes_changed = 1;
  return true;
}

// Continued after a stop: the program's modes before it writes or reads again.
void retake_terminal() {
  if (retake_wanted == 0) return;
  retake_wanted = 0;
  if (modes_wanted != 0 && !take_terminal()) terminal_lost();
}

void send() {
  retake_terminal();
  if (!write_all(pending_output.data(), pending_output.size())) terminal_lost();
  pending_output.clear();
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
  retake_terminal();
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
    if (left <= 0) {
      // An answer that comes later is no answer: the keys it looks like stay keys.
      decoder.forget_cursor_report();
      return;
    }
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
  if (get_size(size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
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
  if (!is_terminal(keyboard) || !is_terminal(display)) {
    state.failure = "No terminal to draw on: standard input and output must be a terminal.";
    return state;
  }
  // An editor's shell buffer and the like: no cursor to place, and control sequences shown as
  // they are.
  if (const char* type = std::getenv("TERM"); type != nullptr && std::strcmp(type, "dumb") == 0) {
    state.failure = "No terminal to draw on: a dumb terminal (TERM=dumb) cannot place the cursor.";
    return state;
  }
  winsize size{};
  if (get_modes(saved_modes) != 0 || get_size(size) != 0) {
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
  modes_wanted = 1;
  // TCSANOW keeps what was typed ahead.
  if (!take_terminal()) {
    modes_wanted = 0;
    modes_changed = 0;
    state.failure = "The terminal cannot be switched to single keys.";
    return state;
  }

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
