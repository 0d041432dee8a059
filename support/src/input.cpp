#include "console_support/input.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "input_buffer.hpp"
#include "number_conversion.hpp"
#include "usual_token.hpp"

namespace console_support {

namespace {

constexpr std::size_t max_token = 255;

constexpr auto blank_bytes = [] {
  std::array<bool, 256> blanks{};
  for (unsigned char byte : {' ', '\t', '\r', '\n'}) blanks[byte] = true;
  return blanks;
}();

bool is_blank(char byte) {
  return blank_bytes[static_cast<unsigned char>(byte)];
}
bool is_line_end(int byte) {
  return byte == '\r' || byte == '\n';
}

// Blanks (line ends included) are passed over, refilling the buffer whenever it runs out.
void pass_blanks(TextFile& file) {
  for (;;) {
    std::size_t position = file.position;
    const std::size_t end = file.end;
    while (position < end && is_blank(file.buffer[position])) ++position;
    file.position = position;
    if (position < end || !refill(file)) return;
  }
}

// A token lies in the buffer when it ends there; only one that runs across a refill is copied.
struct Token {
  char copy[max_token];
  std::string_view text;
};

// The token is the run of non-blank characters after the blanks, at most 255; the blank that
// ends it stays unread. The loop keeps the positions in locals (stores through char would
// otherwise make the compiler reload them) and refills the buffer whenever it runs out.
void read_token(TextFile& file, Token& token) {
  std::size_t length = 0;
  for (;;) {
    const std::size_t start = file.position;
    const std::size_t end = std::min(file.end, start + (max_token - length));
    const char* bytes = file.buffer.data();
    std::size_t position = start;
    while (position < end && !is_blank(bytes[position])) ++position;
    file.position = position;
    if (length == 0 && (position < file.end || position - start == max_token)) {
      token.text = {bytes + start, position - start};
      return;
    }
    std::copy(bytes + start, bytes + position, token.copy + length);
    length += position - start;
    if (position < file.end || length == max_token || !refill(file)) break;
  }
  token.text = {token.copy, length};
}

}  // namespace

// The general ways, out of line: the usual token then costs a call that saves no registers and
// reserves no room for a token copy.
namespace {

[[gnu::noinline]] std::int32_t read_integer_token(TextFile& file) {
  if (!ready_for_input(file)) return 0;
  pass_blanks(file);
  std::int32_t value;
  const char* after;
  if (usual_token::integer(file, value, after)) {
    file.position = static_cast<std::size_t>(after - file.buffer.data());
    return value;
  }
  Token token;
  read_token(file, token);
  if (io_result != 0) return 0;
  const auto converted = convert_integer(token.text);
  if (!converted) {
    io_result = 106;
    return 0;
  }
  return *converted;
}

[[gnu::noinline]] double read_real_token(TextFile& file) {
  if (!ready_for_input(file)) return 0;
  pass_blanks(file);
  double value;
  std::size_t after;
  if (real_token::usual(file, value, after)) {
    file.position = after;
    return value;
  }
  const char* end;
  if (usual_token::long_real(file, value, end) && is_blank(*end)) {
    file.position = static_cast<std::size_t>(end - file.buffer.data());
    return value;
  }
  Token token;
  read_token(file, token);
  if (io_result != 0) return 0;
  const RealResult converted = convert_real(token.text);
  io_result = converted.code;
  return converted.value;
}

[[gnu::noinline]] void read_to_line_end(TextFile& file) {
  if (!ready_for_input(file)) return;
  for (;;) {
    std::size_t position = file.position;
    const std::size_t end = file.end;
    while (position < end && !is_line_end(file.buffer[position])) ++position;
    file.position = position;
    if (position < end) break;
    if (!refill(file)) return;
  }
  const char line_end = file.buffer[file.position++];
  if (line_end != '\r') return;
  // The CR ends the line at once; an LF after it is consumed with it, now or at the next refill.
  if (file.position == file.end) {
    file.line_end_awaits_lf = true;
  } else if (file.buffer[file.position] == '\n') {
    ++file.position;
  }
}

// Nothing pending and the file open for input, tested without setting a code.
[[gnu::always_inline]] inline bool plainly_ready(const TextFile& file) {
  return io_result == 0 && file.mode == FileMode::input;
}

}  // namespace

// The usual token has been tried inline.
std::int32_t detail::read_integer(TextFile& file) {
  return read_integer_token(file);
}

// The usual token has been tried inline.
double detail::read_real(TextFile& file) {
  return read_real_token(file);
}

namespace {

[[gnu::noinline]] std::int32_t read_integer_then_line_end(TextFile& file) {
  const std::int32_t value = read_integer(file);
  read_line_end(file);
  return value;
}

}  // namespace

std::int32_t read_integer_line(TextFile& file) {
  // The line end right after the number, with the LF after a CR when that has been received
  // too: the read position moves once. Anything else takes the two calls.
  std::int32_t value;
  const char* after;
  if (plainly_ready(file) && usual_token::integer_by_digits(file, value, after)) {
    const std::size_t line_end = static_cast<std::size_t>(after - file.buffer.data());
    if (*after == '\n') {
      file.position = line_end + 1;
      return value;
    }
    if (*after == '\r' && line_end + 1 < file.end) {
      file.position = line_end + (after[1] == '\n' ? 2 : 1);
      return value;
    }
  }
  return read_integer_then_line_end(file);
}

BoundedString<255> read_string(TextFile& file, std::size_t max_length) {
  BoundedString<255> text;
  if (!ready_for_input(file)) return text;
  max_length = std::min(max_length, text.max_length);
  // Once max_length characters are taken nothing more is looked at: a refill here would wait
  // at a terminal for a line that the statement does not need.
  while (text.length() < max_length && (file.position < file.end || refill(file))) {
    const char* bytes = file.buffer.data() + file.position;
    const std::size_t available = std::min(file.end - file.position, max_length - text.length());
    std::size_t taken = 0;
    while (taken < available && !is_line_end(bytes[taken])) text.append(bytes[taken++]);
    file.position += taken;
    if (taken < available) break;
  }
  return text;
}

void detail::read_line_end(TextFile& file) {
  read_to_line_end(file);
}

void end_read(TextFile& file) {
  ready_for_input(file);
}

}  // namespace console_support
