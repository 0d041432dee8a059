#pragma once

// Statement helpers: one call is one input or output statement of a program. Each expands to
// the item operations in source order, then the line end or the end of the statement, then
// io_check. They are always inlined so that io_check is called from the statement itself and
// reports the statement's own location.

#include <cstdint>
#include <type_traits>
#include <utility>

#include "console_support/bounded_string.hpp"
#include "console_support/input.hpp"
#include "console_support/integer_text.hpp"
#include "console_support/items.hpp"
#include "console_support/output.hpp"
#include "console_support/runtime.hpp"
#include "console_support/text_file.hpp"

namespace console_support {

// The item writes and reads of one statement; inlined like the statements themselves, since
// the programs are built without inlining and a call per item would cost more than the item.
namespace items {

template <Text Value>
[[gnu::always_inline]] inline void write_item(TextFile& file, const Value& text) {
  write_string(file, text_of(text), 0);
}
[[gnu::always_inline]] inline void write_item(TextFile& file, char character) {
  write_char(file, character, 0);
}
template <Integer Value>
[[gnu::always_inline]] inline void write_item(TextFile& file, Value value) {
  write_integer(file, value, 0);
}
[[gnu::always_inline]] inline void write_item(TextFile& file, FixedReal real) {
  write_real(file, real.value, real.width, real.decimals);
}
[[gnu::always_inline]] inline void write_item(TextFile& file, StringField text) {
  write_string(file, text.text, text.width);
}
[[gnu::always_inline]] inline void write_item(TextFile& file, CharField character) {
  write_char(file, character.character, character.width);
}
[[gnu::always_inline]] inline void write_item(TextFile& file, IntegerField integer) {
  write_integer(file, integer.value, integer.width);
}
// Whatever else is given: a compile error that says what to write instead.
template <class Value>
requires(!Item<Value>) void write_item(TextFile&, const Value&) {
  refuse_item<Value>();
}

// A 16-bit variable keeps the low 16 bits of the 32-bit value read, with no range check.
[[gnu::always_inline]] inline void read_item(TextFile& file, std::int16_t& target) {
  target = static_cast<std::int16_t>(read_integer(file));
}
[[gnu::always_inline]] inline void read_item(TextFile& file, std::int32_t& target) {
  target = read_integer(file);
}
[[gnu::always_inline]] inline void read_item(TextFile& file, double& target) {
  target = read_real(file);
}
template <std::size_t N>
[[gnu::always_inline]] inline void read_item(TextFile& file, BoundedString<N>& target) {
  target = read_string(file, N);
}
template <class Value>
requires(!Target<Value>) void read_item(TextFile&, Value&) {
  refuse_target<Value>();
}

// A target is a variable of its own: a constant or a temporary is refused as well.
template <class Variable>
[[gnu::always_inline]] inline void read_target(TextFile& file, Variable&& target) {
  if constexpr (std::is_lvalue_reference_v<Variable>) {
    read_item(file, target);
  } else {
    refuse_target<const Variable>();
  }
}

// A line of one integer, read or written in place in the buffer in the usual case, so that a
// file of numbers costs no call per line; read_integer_line and write_integer_line otherwise.
[[gnu::always_inline]] inline std::int32_t read_integer_line_in_place(TextFile& file) {
  std::int32_t value;
  char ending;
  std::size_t after;
  if (io_result == 0 && file.mode == FileMode::input && file.position < file.end &&
      integer_text::read_short(file, value, ending, after)) {
    // The line end right after the number, with the LF after a CR when that has been received
    // too.
    if (ending == '\n') {
      file.position = after + 1;
      return value;
    }
    if (ending == '\r' && after + 1 < file.end) {
      file.position = after + (file.buffer[after + 1] == '\n' ? 2 : 1);
      return value;
    }
  }
  return read_integer_line(file);
}

// Not on an interactive file, whose statement ends in a hand-over. A value written lately is
// copied from its recent line.
[[gnu::always_inline]] inline void write_integer_line_in_place(TextFile& file, std::int32_t value) {
  if (io_result == 0 && file.mode == FileMode::output && !file.interactive &&
      file.end <= file.buffer.size() - 8) {
    char* const at = file.buffer.data() + file.end;
    integer_text::RecentLine& recent = integer_text::recent_line(value);
    if (recent.value == value) {
      __builtin_memcpy(at, &recent.text, 8);
      file.end += recent.length;
      return;
    }
    const auto [sign, magnitude] = integer_text::sign_and_magnitude(value);
    if (magnitude < 100'000) {
      std::size_t length;
      const std::uint64_t text =
          integer_text::short_text(magnitude, sign != 0, integer_text::line_end, 2, length);
      recent = {value, static_cast<std::uint32_t>(length), text};
      __builtin_memcpy(at, &text, 8);
      file.end += length;
      return;
    }
  }
  write_integer_line(file, value);
}

}  // namespace items

// Write a line made of the items (no items: an empty line).
template <class... Items>
CONSOLE_SUPPORT_STATEMENT inline void write_line(TextFile& file, const Items&... items) {
  arithmetic_check();
  (items::write_item(file, items), ...);
  write_line_end(file);
  io_check();
}

// A line of one integer, and a line read into one integer: one call each, the statement's
// usual form in a file of numbers.
template <items::Integer Value>
CONSOLE_SUPPORT_STATEMENT inline void write_line(TextFile& file, const Value& value) {
  arithmetic_check();
  items::write_integer_line_in_place(file, value);
  io_check();
}

// Write the items without a line end.
template <class... Items>
CONSOLE_SUPPORT_STATEMENT inline void write(TextFile& file, const Items&... items) {
  arithmetic_check();
  (items::write_item(file, items), ...);
  end_write(file);
  io_check();
}

// Read into the targets and discard the rest of the line (no targets: wait for Enter).
template <class... Targets>
CONSOLE_SUPPORT_STATEMENT inline void read_line(TextFile& file, Targets&&... targets) {
  arithmetic_check();
  (items::read_target(file, std::forward<Targets>(targets)), ...);
  read_line_end(file);
  io_check();
}

CONSOLE_SUPPORT_STATEMENT inline void read_line(TextFile& file, std::int16_t& target) {
  arithmetic_check();
  target = static_cast<std::int16_t>(items::read_integer_line_in_place(file));
  io_check();
}
CONSOLE_SUPPORT_STATEMENT inline void read_line(TextFile& file, std::int32_t& target) {
  arithmetic_check();
  target = items::read_integer_line_in_place(file);
  io_check();
}

// Read into the targets and leave the rest of the line for the next statement.
template <class... Targets>
CONSOLE_SUPPORT_STATEMENT inline void read(TextFile& file, Targets&&... targets) {
  arithmetic_check();
  (items::read_target(file, std::forward<Targets>(targets)), ...);
  end_read(file);
  io_check();
}

}  // namespace console_support
