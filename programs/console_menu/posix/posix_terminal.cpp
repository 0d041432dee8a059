// The text screen on a POSIX terminal: raw keyboard, ANSI control sequences, and the terminal
// given back as it was however the program ends.

#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include "screen_backend.hpp"
#include "terminal_keys.hpp"
#include "terminal_output.hpp"

namespace text_screen::backend {

namespace {

constexpr int keyboard = STDIN_FILENO;
constexpr int display = STDOUT_FILENO;

// How long the terminal is given to report where its cursor stands.
constexpr int cursor_report_wait = 1000;

termios saved_modes{};
volatile sig_atomic_t modes_changed = 0;
volatile sig_atomic_t size_changed = 1;

int columns = 80;
int rows = 24;
terminal_output::Charset charset = terminal_output::Charset::utf8;

// Output collects here and goes to the terminal in one write per operation.
std::string pending_output;
std::string last_colours;
// Bytes from the keyboard not yet decoded into keys.
std::string typed;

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

// Runs from exit and from signal handlers, so it sticks to async-signal-safe calls.
void restore_terminal() {
  if (modes_changed == 0) return;
  modes_changed = 0;
  static const char reset[] = "\x1b(B\x1b[0m\x1b[?25h";
  write_all(reset, sizeof reset - 1);
  ::tcsetattr(keyboard, TCSANOW, &saved_modes);
}

void restore_at_exit() {
  restore_terminal();
}

void end_by_signal(int signal_number) {
  restore_terminal();
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

void note_resize(int) {
  size_changed = 1;
}

void install_handlers() {
  std::atexit(&restore_at_exit);
  struct sigaction action {};
  ::sigemptyset(&action.sa_mask);
  action.sa_handler = &end_by_signal;
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    ::sigaction(signal_number, &action, nullptr);
  }
  action.sa_handler = &note_resize;
  ::sigaction(SIGWINCH, &action, nullptr);
}

// The terminal has gone: end as a hang-up ends the program.
[[noreturn]] void terminal_lost() {
  restore_terminal();
  ::signal(SIGHUP, SIG_DFL);
  ::raise(SIGHUP);
  std::_Exit(1);
}

// Waits up to `wait` milliseconds (-1: for ever) for keyboard bytes and keeps them.
bool receive(int wait) {
  pollfd waiting{keyboard, POLLIN, 0};
  int ready = 0;
  // A resize signal does not cut the Esc wait short.
  do {
    ready = ::poll(&waiting, 1, wait);
  } while (ready < 0 && errno == EINTR && wait >= 0);
  if (ready <= 0) return false;
  char data[256];
  const ssize_t count = ::read(keyboard, data, sizeof data);
  if (count > 0) {
    typed.append(data, static_cast<std::size_t>(count));
    return true;
  }
  if (count < 0 && (errno == EINTR || errno == EAGAIN)) return false;
  terminal_lost();
}

int milliseconds_now() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int>(now.tv_sec * 1000 + now.tv_nsec / 1'000'000);
}

// Takes the reply ESC [ row ; column R out of the typed bytes; keys around it stay.
bool take_cursor_report(int& column, int& row) {
  for (std::size_t start = typed.find("\x1b["); start != std::string::npos;
       start = typed.find("\x1b[", start + 1)) {
    std::size_t at = start + 2;
    int numbers[2] = {0, 0};
    for (int& number : numbers) {
      const std::size_t digits = at;
      while (at < typed.size() && typed[at] >= '0' && typed[at] <= '9') {
        number = number * 10 + (typed[at++] - '0');
      }
      if (at == digits || at >= typed.size()) break;
      if (&number == &numbers[0] && typed[at++] != ';') break;
    }
    if (at < typed.size() && typed[at] == 'R' && numbers[0] > 0 && numbers[1] > 0) {
      row = numbers[0];
      column = numbers[1];
      typed.erase(start, at + 1 - start);
      return true;
    }
  }
  return false;
}

void ask_cursor_position(int& column, int& row) {
  pending_output += "\x1b[6n";
  send();
  const int deadline = milliseconds_now() + cursor_report_wait;
  for (;;) {
    if (take_cursor_report(column, row)) return;
    const int left = deadline - milliseconds_now();
    if (left <= 0) return;
    receive(left);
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
  pending_output += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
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

  termios raw = saved_modes;
  raw.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  // Ctrl+C still interrupts; suspending would leave the terminal raw under the shell.
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  raw.c_cflag = (raw.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB)) | CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  raw.c_cc[VSUSP] = _POSIX_VDISABLE;
  install_handlers();
  // TCSANOW keeps what was typed ahead.
  if (::tcsetattr(keyboard, TCSANOW, &raw) != 0) {
    state.failure = "The terminal cannot be switched to single keys.";
    return state;
  }
  modes_changed = 1;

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
  pending_output += "\x1b[2J";
}

void clear_line_end(int column, int row, Colours colours) {
  move_to(column, row);
  use_colours(colours);
  pending_output += "\x1b[K";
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

PcKey next_key() {
  for (;;) {
    terminal_keys::Decoded decoded = terminal_keys::decode(typed, false);
    if (decoded.outcome == terminal_keys::Decoded::Outcome::need_more) {
      if (typed.empty()) {
        receive(-1);
        continue;
      }
      if (receive(terminal_keys::escape_wait)) continue;
      decoded = terminal_keys::decode(typed, true);
    }
    typed.erase(0, decoded.length);
    if (decoded.outcome == terminal_keys::Decoded::Outcome::key) return decoded.key;
  }
}

bool key_ready() {
  while (receive(0)) {
  }
  for (;;) {
    const terminal_keys::Decoded decoded = terminal_keys::decode(typed, false);
    if (decoded.outcome == terminal_keys::Decoded::Outcome::key) return true;
    if (decoded.outcome == terminal_keys::Decoded::Outcome::need_more) return false;
    typed.erase(0, decoded.length);
  }
}

}  // namespace text_screen::backend
