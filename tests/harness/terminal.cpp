/*
 * Passes a child program's output to a libvterm emulator and reads rows, colours and the cursor
 * back out of it. Output gathers in `child_`, and `feed` hands over what lies beyond `fed_`. The
 * readers don't feed, so they show the screen as of the last call that did, such as `wait_for` or
 * `collect`; `press` only sends. Rows and columns count from 1 here and from 0 in libvterm.
 */
#include "terminal.hpp"

namespace harness {

namespace {

int colour_index(const VTermColor& colour, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
    return -1;
  }
  // A direct RGB colour has no palette index; -2 keeps it apart from the default's -1 and from
  // every real index.
  return VTERM_COLOR_IS_INDEXED(&colour) ? colour.indexed.idx : -2;
}

}  // namespace

Terminal::Terminal(const Command& command, bool answers)
    : child_(command),
      columns_(command.terminal_size.columns),
      rows_(command.terminal_size.rows),
      answers_(answers) {
  vterm_ = vterm_new(rows_, columns_);
  vterm_set_utf8(vterm_, 1);
  // The terminal's answers (a cursor position report, say) go back to the program.
  vterm_output_set_callback(
      vterm_,
      [](const char* data, std::size_t size, void* self) {
        // Runs inside `vterm_input_write`, so `feed` can be halfway through its loop when this
        // sends an answer.
        auto* terminal = static_cast<Terminal*>(self);
        if (terminal->answers_) terminal->press(std::string(data, size));
      },
      this);
  screen_ = vterm_obtain_screen(vterm_);
  callbacks_.settermprop = [](VTermProp property, VTermValue* value, void* self) {
    if (property == VTERM_PROP_CURSORVISIBLE) {
      static_cast<Terminal*>(self)->cursor_visible_ = value->boolean != 0;
    }
    return 1;
  };
  // libvterm keeps this pointer instead of copying the table, so `callbacks_` has to be a member
  // that lasts as long as `vterm_`.
  vterm_screen_set_callbacks(screen_, &callbacks_, this);
  vterm_screen_reset(screen_, 1);
}

Terminal::~Terminal() {
  vterm_free(vterm_);
}

void Terminal::feed() {
  const std::string& written = child_.output();
  // Typing the emulator's answers back collects more output meanwhile, which is fed as well:
  // no more may come before the deadline of whoever waits for it.
  while (fed_ != written.size()) {
    // A copy, since the output grows.
    const std::string news = written.substr(fed_);
    // Set before the write, because an answer sent during it can make `written` longer. Taking the
    // size afterwards would skip those new bytes.
    fed_ = written.size();
    vterm_input_write(vterm_, news.data(), news.size());
  }
}

void Terminal::draw(const std::string& bytes) {
  // The program's own pending output goes first, so that `bytes` land after it on the screen.
  feed();
  vterm_input_write(vterm_, bytes.data(), bytes.size());
}

void Terminal::press(const std::string& keys) {
  child_.send(keys);
}

bool Terminal::wait_for(const std::function<bool()>& shows, Milliseconds deadline) {
  return child_.await(
      [&] {
        // Feeding before each test lets `shows` judge the newest screen.
        feed();
        return shows();
      },
      deadline);
}

bool Terminal::collect(Milliseconds wait) {
  const bool came = child_.collect(wait);
  feed();
  return came;
}

Outcome Terminal::wait_for_end(Milliseconds deadline) {
  Outcome outcome = child_.wait(deadline);
  feed();
  return outcome;
}

VTermScreenCell Terminal::cell(int column, int row) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, {row - 1, column - 1}, &cell);
  return cell;
}

std::string Terminal::row(int row) const {
  // UTF-8, every character being at most 4 bytes.
  std::string text(static_cast<std::size_t>(columns_) * 4, '\0');
  // The end row is exclusive: row 3 is the range from 2 to 3.
  const VTermRect rect{row - 1, row, 0, columns_};
  text.resize(vterm_screen_get_text(screen_, text.data(), text.size(), rect));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

CellColours Terminal::colours(int column, int row) const {
  const VTermScreenCell found = cell(column, row);
  return {colour_index(found.fg, true), colour_index(found.bg, false)};
}

std::pair<int, int> Terminal::cursor() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return {position.col + 1, position.row + 1};
}

bool Terminal::pen_has_default_colours() const {
  VTermValue foreground{}, background{};
  vterm_state_get_penattr(vterm_obtain_state(vterm_), VTERM_ATTR_FOREGROUND, &foreground);
  vterm_state_get_penattr(vterm_obtain_state(vterm_), VTERM_ATTR_BACKGROUND, &background);
  return VTERM_COLOR_IS_DEFAULT_FG(&foreground.color) &&
         VTERM_COLOR_IS_DEFAULT_BG(&background.color);
}

void Terminal::resize(TerminalSize size) {
  // What the program wrote for the old size is shown at the old size.
  feed();
  columns_ = size.columns;
  rows_ = size.rows;
  // The emulator changes size before the program hears of it, so a redraw for the new size meets a
  // screen of that size.
  vterm_set_size(vterm_, rows_, columns_);
  child_.resize(size);
}

}  // namespace harness
