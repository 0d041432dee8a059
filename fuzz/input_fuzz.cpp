// The input conversions over arbitrary bytes, checked statement by statement against a plain
// model of the reading rules that sees the whole text at once (no buffer, no refills).
//
// The fuzz bytes: the text in front; from the back, the refill size and a script of input
// statements (items, then read_line_end or end_read, then the check).

#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console_support/disk_file.hpp"
#include "console_support/input.hpp"
#include "memory_file.hpp"

using namespace console_support;

namespace {

// Aborting is what makes the fuzzer record the input; the statement number counts from 0.
[[noreturn]] void fail(const char* what, std::size_t statement) {
  std::fprintf(stderr, "check failed in statement %zu: %s\n", statement, what);
  std::abort();
}

// The script casts a number from 0 to 4 to this type, so a new item also needs that range widened.
enum class Item { integer, real, string, end_of_file, end_of_line };

// One input item; max_length is set and read for strings only.
struct Step {
  Item item;
  std::size_t max_length = 0;
};

// Up to three items, ended by read_line_end when line_end is set and by end_read otherwise.
struct Statement {
  std::vector<Step> steps;
  bool line_end = false;
};

// Any other control character, byte 26 included, is part of a token.
bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The model computes reals in the x87 unit's extended precision (64-bit significand, which
// Linux leaves selected), so that the library's integer arithmetic is held to the hardware's;
// fuzz/run builds for x86-64.
static_assert(std::numeric_limits<long double>::digits == 64);

// The rules, read literally.
struct Model {
  // Only a view, so the text must outlive the model.
  std::string_view text;
  std::size_t position = 0;
  // The first failure's code, held until the statement's check. While it is set, reads return zero
  // or an empty string and leave the position alone.
  std::uint16_t pending = 0;

  // Skips blanks, line ends among them, so a number may come from a later line. A token stops at
  // 255 characters: a run of 300 gives one of 255, then one of 45. At the end of the text the
  // token is empty, which both conversions refuse.
  std::string_view token() {
    while (position < text.size() && is_blank(text[position])) ++position;
    const std::size_t start = position;
    while (position < text.size() && position - start < 255 && !is_blank(text[position])) {
      ++position;
    }
    return text.substr(start, position - start);
  }

  static std::optional<std::int32_t> integer_of(std::string_view t) {
    bool negative = false;
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
      negative = t[0] == '-';
      t.remove_prefix(1);
    }
    if (t.empty()) return std::nullopt;
    if (t[0] == '$' || t[0] == '%') {
      const int base = t[0] == '$' ? 16 : 2;
      t.remove_prefix(1);
      if (t.empty()) return std::nullopt;
      std::uint64_t magnitude = 0;
      for (char c : t) {
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0 || digit >= base) return std::nullopt;
        magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        // Tested after each digit, so the 64-bit sum cannot wrap however long the token is.
        if (magnitude > 0xFFFFFFFFu) return std::nullopt;
      }
      const auto pattern = static_cast<std::uint32_t>(magnitude);
      // The 32 bits are taken as a signed pattern: $FFFFFFFF gives -1, and so does -$1, as 0 - 1
      // wraps to the same bits.
      return static_cast<std::int32_t>(negative ? 0u - pattern : pattern);
    }
    // Decimal: what the standard library's conversion gives, over the whole token.
    if (t[0] < '0' || t[0] > '9') return std::nullopt;
    // The minus goes back in front because -2147483648 fits while its magnitude alone does not.
    const std::string digits = (negative ? "-" : "") + std::string(t);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return value;
  }

  // Multiplies step by step and stops once the power is infinite, so a huge count ends early. The
  // flag is only ever set, never cleared.
  static long double power_of_ten(unsigned count, bool& overflowed) {
    long double power = 1;
    for (unsigned i = 0; i < count && power <= std::numeric_limits<long double>::max(); ++i) {
      power *= 10;
    }
    if (power > std::numeric_limits<long double>::max()) overflowed = true;
    return power;
  }

  // The real's value, and whether it overflows (205).
  static std::optional<double> real_of(std::string_view t, bool& overflowed) {
    std::size_t i = 0;
    const bool negative = !t.empty() && t[0] == '-';
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) ++i;
    long double v = 0;
    unsigned digits = 0, decimals = 0;
    // Digits before and after the point gather in one number that is divided afterwards: "12.50"
    // becomes 1250 with two decimals, then 12.5.
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, ++digits) v = v * 10 + (t[i] - '0');
    if (i < t.size() && t[i] == '.') {
      for (++i; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, ++decimals) {
        v = v * 10 + (t[i] - '0');
      }
    }
    // Either side of the point may be empty, as in "5." or ".5", but not both.
    if (digits + decimals == 0) return std::nullopt;
    bool exponent_negative = false;
    unsigned exponent = 0;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
      ++i;
      exponent_negative = i < t.size() && t[i] == '-';
      if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
      const std::size_t first = i;
      for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
        // The cap keeps the unsigned exponent from wrapping, and 100000 is still far beyond the
        // largest power of ten that a long double holds.
        exponent = std::min(exponent * 10 + static_cast<unsigned>(t[i] - '0'), 100000u);
      }
      if (i == first) return std::nullopt;
    }
    if (i != t.size()) return std::nullopt;
    bool ignored = false;
    // A token has at most 255 characters, so this power stays finite and its flag can be ignored.
    v /= power_of_ten(decimals, ignored);
    // The scale is computed before the exponent's sign is applied, so "1e-5000" counts as an
    // overflow too, although the quotient would be 0.
    const long double scale = power_of_ten(exponent, overflowed);
    v = exponent_negative ? v / scale : v * scale;
    if (negative) v = -v;
    // Rounded to a double, with the overflow masked: infinite when beyond the largest double.
    const auto rounded = static_cast<double>(v);
    // Catches values such as 1e400, which fit a long double but not a double.
    if (std::isinf(rounded)) overflowed = true;
    return rounded;
  }

  std::int32_t read_integer() {
    // Returns before taking a token, so a failed statement consumes nothing more.
    if (pending != 0) return 0;
    const auto value = integer_of(token());
    if (!value) pending = 106;
    return value.value_or(0);
  }

  double read_real() {
    if (pending != 0) return 0.0;
    bool overflow = false;
    const auto value = real_of(token(), overflow);
    if (!value) pending = 106;
    // A well-formed number that overflows leaves 205 instead of 106, and its value is dropped for
    // 0.
    if (value && overflow) {
      pending = 205;
      return 0.0;
    }
    return value.value_or(0.0);
  }

  // Stops in front of a line end without consuming it, so repeated reads on a finished line give
  // empty strings.
  std::string read_string(std::size_t n) {
    std::string taken;
    if (pending != 0) return taken;
    while (taken.size() < n && position < text.size() && text[position] != '\r' &&
           text[position] != '\n') {
      taken += text[position++];
    }
    return taken;
  }

  // Drops the rest of the line and one line end: CR, LF or the pair CR LF. LF CR counts as two,
  // and at the end of the text there is none to take.
  void read_line_end() {
    if (pending != 0) return;
    while (position < text.size() && text[position] != '\r' && text[position] != '\n') {
      ++position;
    }
    if (position == text.size()) return;
    const char end = text[position++];
    if (end == '\r' && position < text.size() && text[position] == '\n') ++position;
  }

  bool at_end_of_file() const {
    // Byte 26 ends the file here without being consumed, but at_end_of_line does not stop at it. A
    // pending failure makes both true.
    return pending != 0 || position == text.size() || text[position] == 26;
  }
  bool at_end_of_line() const {
    return pending != 0 || position == text.size() || text[position] == '\r' ||
           text[position] == '\n';
  }
};

// An LF that follows a CR line end at the end of a refill is consumed by the next refill; the
// model, which sees the whole text, consumes it with the CR.
std::size_t consumed(const memory_file::Input& input) {
  // What the source has handed out, less what is still unread in the file's buffer: 17 bytes out
  // and 5 unread make 12 consumed.
  std::size_t count = input.source.next - (input.file->end - input.file->position);
  if (input.file->line_end_awaits_lf && count < input.source.bytes.size() &&
      input.source.bytes[count] == '\n') {
    ++count;
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  // Pieces of at most 17 bytes make refills fall inside tokens and between a CR and its LF.
  const auto piece = provider.ConsumeIntegralInRange<std::size_t>(0, 17);
  std::vector<Statement> script(provider.ConsumeIntegralInRange<std::size_t>(1, 12));
  for (auto& statement : script) {
    statement.steps.resize(provider.ConsumeIntegralInRange<std::size_t>(0, 3));
    for (auto& step : statement.steps) {
      step.item = static_cast<Item>(provider.ConsumeIntegralInRange<int>(0, 4));
      if (step.item == Item::string) {
        step.max_length = provider.ConsumeIntegralInRange<std::size_t>(1, 255);
      }
    }
    statement.line_end = provider.ConsumeBool();
  }
  const std::string text = provider.ConsumeRemainingBytesAsString();

  memory_file::Input input(text, piece);
  TextFile& file = *input.file;
  Model model{text};
  io_result = 0;

  for (std::size_t s = 0; s < script.size(); ++s) {
    // The read position right after the statement's first failure; later items and the line end
    // must not move it.
    std::optional<std::size_t> failed_at;
    for (const Step& step : script[s].steps) {
      switch (step.item) {
        case Item::integer: {
          const std::int32_t value = read_integer(file);
          if (value != model.read_integer()) fail("integer value", s);
          break;
        }
        case Item::real: {
          const double value = read_real(file);
          // Compared as bits, because == would take -0.0 and 0.0 for equal; the model reads "-0"
          // as -0.0.
          if (std::bit_cast<std::uint64_t>(value) !=
              std::bit_cast<std::uint64_t>(model.read_real())) {
            fail("real value", s);
          }
          break;
        }
        case Item::string: {
          const auto value = read_string(file, step.max_length);
          // This and the line-end test need no model; they come first so that a broken bound is
          // reported as such and not as a mere difference.
          if (value.length() > step.max_length) fail("string longer than its maximum", s);
          if (value.view().find_first_of("\r\n") != std::string_view::npos) {
            fail("string holds a line end", s);
          }
          if (value.view() != model.read_string(step.max_length)) fail("string value", s);
          break;
        }
        case Item::end_of_file:
          if (at_end_of_file(file) != model.at_end_of_file()) fail("end of file", s);
          break;
        case Item::end_of_line:
          if (at_end_of_line(file) != model.at_end_of_line()) fail("end of line", s);
          break;
      }
      if (io_result != 0 && !failed_at) failed_at = consumed(input);
    }
    if (script[s].line_end) {
      read_line_end(file);
      model.read_line_end();
    } else {
      end_read(file);
    }
    if (io_result != model.pending) fail("pending result", s);
    if (failed_at && consumed(input) != *failed_at) fail("consumed after a failure", s);
    // Checked after every statement, so a wrong position is reported where it arises and not by a
    // later value.
    if (consumed(input) != model.position) fail("read position", s);
    // What the statement's check does, short of ending the process.
    io_result = 0;
    // Both sides are cleared together, and the next statement goes on from where the failed one
    // stopped.
    model.pending = 0;
  }
  return 0;
}
