// The text screen on the Windows console: cells and attributes written straight into the screen
// buffer, keys read as console input events.
//
// The screen is the console's visible window, not its whole buffer: a buffer is often thousands
// of rows tall with the window scrolled down to the prompt, and a menu painted at the buffer's
// row 6 would then be out of sight. Coordinates are counted from the window's top-left cell.
//
// Characters go in as UTF-16 cells, so the frame shows as the box-drawing shapes whatever the
// console's code page is; switching the code page to 437 would change it for every program that
// shares the console, and would outlast this one.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "console_codes.hpp"
#include "console_support/runtime.hpp"
#include "screen_backend.hpp"

namespace text_screen::backend {

namespace {

namespace codes = console_codes;

static_assert(codes::key::back == VK_BACK && codes::key::tab == VK_TAB &&
              codes::key::enter == VK_RETURN && codes::key::shift == VK_SHIFT &&
              codes::key::control == VK_CONTROL && codes::key::alt == VK_MENU &&
              codes::key::pause == VK_PAUSE && codes::key::caps_lock == VK_CAPITAL &&
              codes::key::escape == VK_ESCAPE && codes::key::page_up == VK_PRIOR &&
              codes::key::page_down == VK_NEXT && codes::key::end == VK_END &&
              codes::key::home == VK_HOME && codes::key::left == VK_LEFT &&
              codes::key::up == VK_UP && codes::key::right == VK_RIGHT &&
              codes::key::down == VK_DOWN && codes::key::insert == VK_INSERT &&
              codes::key::del == VK_DELETE && codes::key::left_windows == VK_LWIN &&
              codes::key::right_windows == VK_RWIN && codes::key::applications == VK_APPS &&
              codes::key::f1 == VK_F1 && codes::key::f12 == VK_F12 &&
              codes::key::num_lock == VK_NUMLOCK && codes::key::scroll_lock == VK_SCROLL &&
              codes::key::left_shift == VK_LSHIFT && codes::key::right_alt == VK_RMENU);
static_assert(codes::state::right_alt == RIGHT_ALT_PRESSED &&
              codes::state::left_alt == LEFT_ALT_PRESSED &&
              codes::state::right_ctrl == RIGHT_CTRL_PRESSED &&
              codes::state::left_ctrl == LEFT_CTRL_PRESSED &&
              codes::state::shift == SHIFT_PRESSED && codes::state::enhanced_key == ENHANCED_KEY);

#ifndef ENABLE_VIRTUAL_TERMINAL_INPUT
#define ENABLE_VIRTUAL_TERMINAL_INPUT 0x0200
#endif

HANDLE keyboard = INVALID_HANDLE_VALUE;
HANDLE display = INVALID_HANDLE_VALUE;

// The input mode as found. Arrow keys must come as key events, not as terminal sequences, so
// the mode is changed while a key is awaited and given back as soon as it has come: however
// the program ends, the console keeps the mode it had.
DWORD found_mode = 0;
// The mode and the flag change together under the lock, which the handler of Ctrl events takes
// on its own thread; once it has given the mode back for the program's end, the mode stays.
CRITICAL_SECTION mode_lock;
bool mode_changed = false;
bool mode_given_back_for_good = false;

std::uint16_t start_attribute = 7;
WORD last_attribute = 0xFFFF;

// The visible window within the screen buffer.
SHORT left = 0;
SHORT top = 0;
int columns = 80;
int rows = 25;

// A held key repeats: the rest of a repeat count.
PcKey repeated{};
int repeats_left = 0;
// A resize of the screen buffer was seen while looking for a waiting key.
bool resize_seen = false;

void take_window(const CONSOLE_SCREEN_BUFFER_INFO& info) {
  left = info.srWindow.Left;
  top = info.srWindow.Top;
  columns = info.srWindow.Right - info.srWindow.Left + 1;
  rows = info.srWindow.Bottom - info.srWindow.Top + 1;
}

COORD cell(int column, int row) {
  return {static_cast<SHORT>(left + column - 1), static_cast<SHORT>(top + row - 1)};
}

// The attribute for these colours, which also becomes the console's own current attribute.
WORD attribute_for(Colours colours) {
  const WORD attribute = codes::console_attribute(colours, start_attribute);
  if (attribute != last_attribute) {
    ::SetConsoleTextAttribute(display, attribute);
    last_attribute = attribute;
  }
  return attribute;
}

void blank(COORD from, int count, WORD attribute) {
  DWORD done = 0;
  ::FillConsoleOutputCharacterW(display, L' ', static_cast<DWORD>(count), from, &done);
  ::FillConsoleOutputAttribute(display, attribute, static_cast<DWORD>(count), from, &done);
}

void change_mode(DWORD mode) {
  ::EnterCriticalSection(&mode_lock);
  if (!mode_given_back_for_good) {
    mode_changed = true;
    ::SetConsoleMode(keyboard, mode);
  }
  ::LeaveCriticalSection(&mode_lock);
}

void give_mode_back(bool for_good) {
  ::EnterCriticalSection(&mode_lock);
  if (for_good) mode_given_back_for_good = true;
  if (mode_changed) {
    ::SetConsoleMode(keyboard, found_mode);
    mode_changed = false;
  }
  ::LeaveCriticalSection(&mode_lock);
}

// Ctrl+C or a closed console window while a key is awaited: the mode goes back before the
// system ends the program.
BOOL WINAPI on_console_event(DWORD) {
  give_mode_back(true);
  return FALSE;
}

// A run-time error, or an exception that the system ends the program for.
bool end_action(console_support::EndKind) {
  give_mode_back(true);
  return true;
}

std::optional<PcKey> key_of(const INPUT_RECORD& record) {
  if (record.EventType != KEY_EVENT) return std::nullopt;
  const KEY_EVENT_RECORD& event = record.Event.KeyEvent;
  return codes::pc_key({event.bKeyDown != FALSE, event.wRepeatCount, event.wVirtualKeyCode,
                        event.wVirtualScanCode, static_cast<char16_t>(event.uChar.UnicodeChar),
                        event.dwControlKeyState});
}

// The next input event, waiting for one.
INPUT_RECORD next_event() {
  // Resizes of the screen buffer are reported only with window input on.
  const DWORD key_mode =
      (found_mode & ~static_cast<DWORD>(ENABLE_VIRTUAL_TERMINAL_INPUT)) | ENABLE_WINDOW_INPUT;
  if (key_mode != found_mode) change_mode(key_mode);
  INPUT_RECORD record{};
  DWORD count = 0;
  const BOOL read = ::ReadConsoleInputW(keyboard, &record, 1, &count);
  give_mode_back(false);
  // The console has gone: nobody is left to press a key.
  if (!read) ::ExitProcess(1);
  if (count == 0) record.EventType = 0;
  return record;
}

}  // namespace

StartState start() {
  StartState state;
  keyboard = ::GetStdHandle(STD_INPUT_HANDLE);
  display = ::GetStdHandle(STD_OUTPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (keyboard == INVALID_HANDLE_VALUE || keyboard == nullptr || display == INVALID_HANDLE_VALUE ||
      display == nullptr) {
    state.failure = "No console to draw on: the program has no standard input or output.";
    return state;
  }
  if (!::GetConsoleMode(keyboard, &found_mode)) {
    state.failure = "No console to draw on: standard input must be the console's keyboard.";
    return state;
  }
  if (!::GetConsoleScreenBufferInfo(display, &info)) {
    state.failure = "No console to draw on: standard output must be the console's screen.";
    return state;
  }
  take_window(info);
  start_attribute = info.wAttributes & 0xFF;
  last_attribute = info.wAttributes;
  ::InitializeCriticalSection(&mode_lock);
  ::SetConsoleCtrlHandler(&on_console_event, TRUE);
  console_support::set_end_action(&end_action);
  state.columns = columns;
  state.rows = rows;
  state.column = info.dwCursorPosition.X - left + 1;
  state.row = info.dwCursorPosition.Y - top + 1;
  return state;
}

void screen_size(int& screen_columns, int& screen_rows) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (::GetConsoleScreenBufferInfo(display, &info)) take_window(info);
  screen_columns = columns;
  screen_rows = rows;
}

void paint(int column, int row, std::string_view text, Colours colours) {
  const std::u16string cells = codes::console_text(text);
  const WORD attribute = attribute_for(colours);
  DWORD done = 0;
  ::WriteConsoleOutputCharacterW(display, reinterpret_cast<const wchar_t*>(cells.data()),
                                 static_cast<DWORD>(cells.size()), cell(column, row), &done);
  ::FillConsoleOutputAttribute(display, attribute, static_cast<DWORD>(cells.size()),
                               cell(column, row), &done);
}

void clear_screen(Colours colours) {
  const WORD attribute = attribute_for(colours);
  for (int row = 1; row <= rows; ++row) blank(cell(1, row), columns, attribute);
}

void clear_line_end(int column, int row, Colours colours) {
  blank(cell(column, row), columns - column + 1, attribute_for(colours));
}

void scroll_up(Colours colours) {
  const SMALL_RECT window{left, top, static_cast<SHORT>(left + columns - 1),
                          static_cast<SHORT>(top + rows - 1)};
  CHAR_INFO fill{};
  fill.Char.UnicodeChar = L' ';
  fill.Attributes = attribute_for(colours);
  // The window's rows move up by one; the top row falls outside the clip and is gone.
  ::ScrollConsoleScreenBufferW(display, &window, &window, {left, static_cast<SHORT>(top - 1)},
                               &fill);
}

void show_cursor(int column, int row) {
  ::SetConsoleCursorPosition(display, cell(column, row));
}

Input next_input() {
  if (resize_seen) {
    resize_seen = false;
    return {Input::Kind::repaint, {}};
  }
  if (repeats_left > 0) {
    --repeats_left;
    return {Input::Kind::key, repeated};
  }
  for (;;) {
    const INPUT_RECORD record = next_event();
    if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) return {Input::Kind::repaint, {}};
    if (const std::optional<PcKey> key = key_of(record)) {
      const int repeat_count = record.Event.KeyEvent.wRepeatCount;
      if (repeat_count > 1) {
        repeated = *key;
        repeats_left = repeat_count - 1;
      }
      return {Input::Kind::key, *key};
    }
  }
}

bool key_ready() {
  if (repeats_left > 0) return true;
  for (;;) {
    INPUT_RECORD record{};
    DWORD count = 0;
    if (!::PeekConsoleInputW(keyboard, &record, 1, &count) || count == 0) return false;
    if (key_of(record)) return true;
    // Not a key (a release, a modifier, the mouse, a resize): out of the way, a resize noted.
    if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) resize_seen = true;
    ::ReadConsoleInputW(keyboard, &record, 1, &count);
  }
}

}  // namespace text_screen::backend
