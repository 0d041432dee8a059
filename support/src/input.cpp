#include "console_support/input.hpp"

#include "fpu.hpp"
#include "input_buffer.hpp"
#include "number_conversion.hpp"

namespace console_support {

namespace {

constexpr std::size_t max_token = 255;

bool is_blank(int byte) {
  return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n';
}
bool is_line_end(int byte) {
  return byte == '\r' || byte == '\n';
}

struct Token {
  char text[max_token];
  std::size_t length = 0;
  std::string_view view() const { return {text, length}; }
};

// Blanks (line ends included) are passed over; the token is the run of non-blank characters
// after them, at most 255, and the blank that ends it stays unread.
Token read_token(TextFile& file) {
  Token token;
  int byte = peek_byte(file);
  while (is_blank(byte)) {
    ++file.position;
    byte = peek_byte(file);
  }
  while (byte >= 0 && !is_blank(byte) && token.length < max_token) {
    token.text[token.length++] = static_cast<char>(byte);
    ++file.position;
    byte = peek_byte(file);
  }
  return token;
}

}  // namespace

std::int32_t read_integer(TextFile& file) {
  if (!ready_for_input(file)) return 0;
  const Token token = read_token(file);
  if (io_result != 0) return 0;
  const auto value = convert_integer(token.view());
  if (!value) {
    io_result = 106;
    return 0;
  }
  return *value;
}

double read_real(TextFile& file) {
  if (!ready_for_input(file)) return 0.0;
  const Token token = read_token(file);
  if (io_result != 0) return 0.0;
  const auto value = convert_real(token.view());
  if (!value) {
    io_result = 106;
    return 0.0;
  }
  // Beyond the double range the store traps as an overflow; the wait makes it trap here.
  const auto stored = static_cast<double>(*value);
  fpu::raise_pending();
  return stored;
}

BoundedString<255> read_string(TextFile& file, std::size_t max_length) {
  BoundedString<255> text;
  if (!ready_for_input(file)) return text;
  int byte = peek_byte(file);
  while (text.length() < max_length && byte >= 0 && !is_line_end(byte)) {
    text.append(static_cast<char>(byte));
    ++file.position;
    byte = peek_byte(file);
  }
  return text;
}

void read_line_end(TextFile& file) {
  if (!ready_for_input(file)) return;
  int byte = peek_byte(file);
  while (byte >= 0) {
    ++file.position;
    if (byte == '\n') return;
    if (byte == '\r') {
      if (peek_byte(file) == '\n') ++file.position;
      return;
    }
    byte = peek_byte(file);
  }
}

void end_read(TextFile& file) {
  ready_for_input(file);
}

}  // namespace console_support
