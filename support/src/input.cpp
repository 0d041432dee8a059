#include "console_support/input.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "input_buffer.hpp"
#include "number_conversion.hpp"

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

// The common token, a short decimal number that ends inside the buffer, converted as it is
// scanned; nothing (and nothing consumed) for every other token, which takes the general way.
std::optional<std::int32_t> short_decimal(TextFile& file) {
  const char* bytes = file.buffer.data();
  std::size_t position = file.position;
  const std::size_t end = file.end;
  const bool negative = position < end && bytes[position] == '-';
  if (position < end && (bytes[position] == '-' || bytes[position] == '+')) ++position;
  const std::size_t first = position;
  std::uint64_t magnitude = 0;
  for (unsigned digit; position < end && position - first < 10 &&
                       (digit = static_cast<unsigned char>(bytes[position]) - '0') < 10;
       ++position) {
    magnitude = magnitude * 10 + digit;
  }
  if (position == first || position == end || !is_blank(bytes[position]) ||
      magnitude > (negative ? 2147483648u : 2147483647u)) {
    return std::nullopt;
  }
  file.position = position;
  const auto pattern = static_cast<std::uint32_t>(magnitude);
  return static_cast<std::int32_t>(negative ? 0u - pattern : pattern);
}

// The common real, such as 12.75: at most 19 digits, a point, no exponent, ending inside the
// buffer; converted as it is scanned, to the value the general conversion gives. Nothing (and
// nothing consumed) for every other token.
std::optional<long double> short_real(TextFile& file) {
  const char* bytes = file.buffer.data();
  std::size_t position = file.position;
  const std::size_t end = file.end;
  const bool negative = position < end && bytes[position] == '-';
  if (position < end && (bytes[position] == '-' || bytes[position] == '+')) ++position;
  std::uint64_t digits = 0;
  unsigned count = 0;
  unsigned decimals = 0;
  bool point = false;
  for (; position < end; ++position) {
    const unsigned digit = static_cast<unsigned char>(bytes[position]) - '0';
    if (digit < 10) {
      digits = digits * 10 + digit;
      ++count;
      decimals += point;
    } else if (bytes[position] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (count == 0 || count > 19 || position == end || !is_blank(bytes[position])) {
    return std::nullopt;
  }
  file.position = position;
  const long double value = decimal_value(digits, decimals);
  return negative ? -value : value;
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

std::int32_t read_integer(TextFile& file) {
  if (!ready_for_input(file)) return 0;
  pass_blanks(file);
  if (const auto value = short_decimal(file)) return *value;
  Token token;
  read_token(file, token);
  if (io_result != 0) return 0;
  const auto value = convert_integer(token.text);
  if (!value) {
    io_result = 106;
    return 0;
  }
  return *value;
}

long double read_real(TextFile& file) {
  if (!ready_for_input(file)) return 0;
  pass_blanks(file);
  auto value = short_real(file);
  if (!value) {
    Token token;
    read_token(file, token);
    if (io_result != 0) return 0;
    value = convert_real(token.text);
  }
  if (!value) {
    io_result = 106;
    return 0;
  }
  return *value;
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

void read_line_end(TextFile& file) {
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

void end_read(TextFile& file) {
  ready_for_input(file);
}

}  // namespace console_support
