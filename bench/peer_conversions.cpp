// The peers' conversions: the C++ standard library's to_chars and from_chars, a plain 8-byte
// parser of the lines of one integer and, where bench/run has installed them, the fastest number
// libraries of Debian: {fmt} with and without compiled formats, double-conversion, fast_float
// and abseil. Each writes the same field (blanks in front up to the width) or reads the same
// tokens as ours.

#include <charconv>
#include <cstring>

#include "rows.hpp"

#if defined(BENCH_LIBRARY_PEERS)
#include <absl/strings/charconv.h>
#include <absl/strings/numbers.h>
#include <absl/strings/str_format.h>
#include <double-conversion/double-conversion.h>
#include <fast_float/fast_float.h>
#include <fmt/compile.h>
#include <fmt/format.h>
#endif

namespace bench {

namespace {

const std::vector<double>& everyday_or_large(bool large) {
  return large ? large_table() : real_table();
}

// The field rule on a text that a peer made in `text`.
[[gnu::always_inline]] inline void put_field(DroppingBuffer& out, const char* text,
                                             std::size_t length, std::size_t width) {
  // The comparison comes first because the lengths are unsigned: a text longer than its field
  // would otherwise ask for a huge pad. With a width of 5, 4 characters get 1 blank; 6 get none
  // and are written whole.
  const std::size_t pad = length < width ? width - length : 0;
  char* at = out.room(400);
  std::memset(at, ' ', pad);
  std::memcpy(at + pad, text, length);
  out.end += pad + length;
}

// In scientific notation (the large values) 15 digits after the point, as ours writes them.
template <int width, int decimals, bool large>
void to_chars_reals() {
  DroppingBuffer out;
  constexpr auto format = large ? std::chars_format::scientific : std::chars_format::fixed;
  // decimals has no effect on the large values. 1.5e100 becomes one digit, the point, 15 digits
  // and e+100, 22 characters, which is past the width of 5, so no blanks are added.
  constexpr int precision = large ? 15 : decimals;
  for (double value : everyday_or_large(large)) {
    // Holds any finite double in fixed notation with up to 15 decimals: sign, 309 digits, point
    // and 15 digits make 326 characters.
    char text[400];
    const auto result = std::to_chars(text, text + sizeof text, value, format, precision);
    put_field(out, text, static_cast<std::size_t>(result.ptr - text), width);
  }
  keep(out.bytes.data());
}

template <bool is_short>
void to_chars_integers() {
  DroppingBuffer out;
  for (std::int32_t value : is_short ? short_integers() : long_integers()) {
    // The longest 32-bit integer, -2147483648, has 11 characters. Ours writes these with width 0,
    // so there is nothing to pad and the digits go straight into the output.
    char* at = out.room(16);
    out.end += static_cast<std::size_t>(std::to_chars(at, at + 16, value).ptr - at);
  }
  keep(out.bytes.data());
}

// Every token is followed by one line end, which the parse passes over.
template <class Value>
void from_chars_tokens(Tokens style) {
  const std::string& text = token_text(style);
  const char* at = text.data();
  const char* end = text.data() + text.size();
  for (std::size_t i = 0; i < table_size; ++i) {
    Value value{};
    // ptr stops at the line end and the 1 steps over it: with "12" LF "-7" LF the first parse
    // stops at offset 2 and the next begins at 3. Only the loop's count ends the walk, so the text
    // must hold table_size tokens.
    at = std::from_chars(at, end, value).ptr + 1;
    keep(value);
  }
}

void from_chars_integers() {
  from_chars_tokens<std::int32_t>(Tokens::integer);
}
void from_chars_fixed() {
  from_chars_tokens<double>(Tokens::fixed);
}
void from_chars_scientific() {
  from_chars_tokens<double>(Tokens::scientific);
}

// A plain parser of lines of one integer: a sign, then up to eight digits found and converted in
// one 8-byte word, then the LF.
void swar_lines() {
  // The zero bytes keep the 8-byte load at the last line inside the string. Being static, the copy
  // is made once, in main's untimed first pass.
  static const std::string text = token_text(Tokens::short_integer) + std::string(16, '\0');
  const char* at = text.data();
  for (std::size_t i = 0; i < table_size; ++i) {
    const bool negative = *at == '-';
    at += negative ? 1 : 0;
    std::uint64_t word;
    std::memcpy(&word, at, 8);
    // Digits become 0 to 9. The borrow that an LF causes moves only into the bytes above it, so
    // those up to the first non-digit stay exact.
    std::uint64_t values = word - 0x3030'3030'3030'3030;
    // Adding 118 sets the top bit of a byte from 10 upward (10 + 118 = 128). Or-ing the byte
    // itself catches those whose sum wraps, such as the LF, now 0xDA.
    const std::uint64_t not_digits =
        ((values + 0x7676'7676'7676'7676) | values) & 0x8080'8080'8080'8080;
    // The lowest mark belongs to the first non-digit: for "123" LF it is bit 31, and 31 / 8 gives
    // 3. There must be a mark, since the builtin is undefined for 0; a 16-bit number has at most
    // five digits, so its LF is in the word.
    const auto count = static_cast<unsigned>(__builtin_ctzll(not_digits)) / 8;
    // Pushes out the LF and what follows it, leaving zeros as leading digits: 123 becomes 0 0 0 0
    // 0 1 2 3 from the lowest byte up. At least one digit is needed, as a shift by 64 is
    // undefined.
    values <<= 64 - 8 * count;
    // Each pair of digits becomes a number of at most 99, which fits its byte: here 0, 0, 1 and
    // 23.
    values = (values * 10 + (values >> 8)) & 0x00FF'00FF'00FF'00FF;
    // Pairs join into fours, 1 * 100 + 23 = 123, and the next step joins the two fours with 10000.
    values = ((values * ((100 << 16) + 1)) >> 16) & 0x0000'FFFF'0000'FFFF;
    const auto magnitude = static_cast<std::uint32_t>((values * ((10000ull << 32) + 1)) >> 32);
    at += count + 1;
    // The negation is modulo 2^32 and the cast keeps the low 16 bits, so "-32768" comes out right
    // without signed overflow.
    keep(static_cast<std::int16_t>(negative ? 0u - magnitude : magnitude));
  }
}

#if defined(BENCH_LIBRARY_PEERS)

template <int width, int decimals, bool large>
void fmt_reals() {
  DroppingBuffer out;
  for (double value : everyday_or_large(large)) {
    char* at = out.room(400);
    const char* end = large ? fmt::format_to(at, "{:{}.15e}", value, width)
                            : fmt::format_to(at, "{:{}.{}f}", value, width, decimals);
    out.end += static_cast<std::size_t>(end - at);
  }
  keep(out.bytes.data());
}

// A compiled format is a literal: one function per row.
#define BENCH_FMT_COMPILED(name, format)                                                        \
  void name() {                                                                                 \
    DroppingBuffer out;                                                                         \
    for (double value : everyday_or_large(std::strchr(format, 'e') != nullptr)) {               \
      char* at = out.room(400);                                                                 \
      out.end += static_cast<std::size_t>(fmt::format_to(at, FMT_COMPILE(format), value) - at); \
    }                                                                                           \
    keep(out.bytes.data());                                                                     \
  }
// The literals repeat the width and decimals of their rows and must change with them. Only the
// last contains an 'e', which is what sends it to the large table.
BENCH_FMT_COMPILED(fmt_compiled_0_2, "{:.2f}")
BENCH_FMT_COMPILED(fmt_compiled_5_2, "{:5.2f}")
BENCH_FMT_COMPILED(fmt_compiled_2_1, "{:2.1f}")
BENCH_FMT_COMPILED(fmt_compiled_12_6, "{:12.6f}")
BENCH_FMT_COMPILED(fmt_compiled_0_15, "{:.15f}")
BENCH_FMT_COMPILED(fmt_compiled_large, "{:5.15e}")
#undef BENCH_FMT_COMPILED

template <bool is_short>
void fmt_integers() {
  DroppingBuffer out;
  for (std::int32_t value : is_short ? short_integers() : long_integers()) {
    char* at = out.room(16);
    out.end += static_cast<std::size_t>(fmt::format_to(at, "{}", value) - at);
  }
  keep(out.bytes.data());
}

template <bool is_short>
void fmt_compiled_integers() {
  DroppingBuffer out;
  for (std::int32_t value : is_short ? short_integers() : long_integers()) {
    char* at = out.room(16);
    out.end += static_cast<std::size_t>(fmt::format_to(at, FMT_COMPILE("{}"), value) - at);
  }
  keep(out.bytes.data());
}

template <bool is_short>
void fmt_format_int_integers() {
  DroppingBuffer out;
  for (std::int32_t value : is_short ? short_integers() : long_integers()) {
    const fmt::format_int text(value);
    char* at = out.room(16);
    std::memcpy(at, text.data(), text.size());
    out.end += text.size();
  }
  keep(out.bytes.data());
}

template <bool is_short>
void absl_integers() {
  DroppingBuffer out;
  for (std::int32_t value : is_short ? short_integers() : long_integers()) {
    char* at = out.room(16);
    // The returned pointer is at the terminating zero, which is not counted and which the next
    // number overwrites. At most 12 of the 16 bytes are used.
    out.end += static_cast<std::size_t>(absl::numbers_internal::FastIntToBuffer(value, at) - at);
  }
  keep(out.bytes.data());
}

const double_conversion::DoubleToStringConverter& double_writer() {
  // Built once, on first use. The numbers -6, 21, 6 and 0 steer the library's shortest and
  // precision modes; ToFixed and ToExponential, used below, do not depend on them.
  static const double_conversion::DoubleToStringConverter writer(
      double_conversion::DoubleToStringConverter::NO_FLAGS, "Inf", "NaN", 'e', -6, 21, 6, 0);
  return writer;
}

template <int width, int decimals, bool large>
void double_conversion_reals() {
  DroppingBuffer out;
  const auto& writer = double_writer();
  for (double value : everyday_or_large(large)) {
    char text[400];
    double_conversion::StringBuilder builder(text, sizeof text);
    if (large) {
      writer.ToExponential(value, 15, &builder);
    } else {
      writer.ToFixed(value, decimals, &builder);
    }
    // Taken before Reset, which puts the position back to 0.
    const auto length = static_cast<std::size_t>(builder.position());
    put_field(out, text, length, width);
    builder.Reset();
  }
  keep(out.bytes.data());
}

template <int width, int decimals, bool large>
void absl_reals() {
  DroppingBuffer out;
  for (double value : everyday_or_large(large)) {
    char* at = out.room(400);
    // The stars take width and precision before the value, the reverse of the order in fmt_reals.
    // The returned length leaves out the terminating zero.
    const int length = large ? absl::SNPrintF(at, 400, "%*.15e", width, value)
                             : absl::SNPrintF(at, 400, "%*.*f", width, decimals, value);
    out.end += static_cast<std::size_t>(length);
  }
  keep(out.bytes.data());
}

void absl_integer_tokens() {
  const std::string& text = token_text(Tokens::integer);
  const char* at = text.data();
  for (std::size_t i = 0; i < table_size; ++i) {
    // SimpleAtoi takes its whole view as the number and does not tell where it stopped, so the LF
    // is found first. 16 bytes are enough for 11 characters and the LF.
    const char* line_end = static_cast<const char*>(std::memchr(at, '\n', 16));
    std::int32_t value = 0;
    if (!absl::SimpleAtoi(absl::string_view(at, static_cast<std::size_t>(line_end - at)), &value)) {
      value = -1;
    }
    keep(value);
    at = line_end + 1;
  }
}

template <Tokens style>
void fast_float_reals() {
  const std::string& text = token_text(style);
  const char* at = text.data();
  const char* end = text.data() + text.size();
  for (std::size_t i = 0; i < table_size; ++i) {
    double value = 0;
    at = fast_float::from_chars(at, end, value).ptr + 1;
    keep(value);
  }
}

template <Tokens style>
void absl_reals_read() {
  const std::string& text = token_text(style);
  const char* at = text.data();
  const char* end = text.data() + text.size();
  for (std::size_t i = 0; i < table_size; ++i) {
    double value = 0;
    at = absl::from_chars(at, end, value).ptr + 1;
    keep(value);
  }
}

template <Tokens style>
void double_conversion_reals_read() {
  // Each call gets all the text that is left, so without ALLOW_TRAILING_JUNK the line end and the
  // tokens after it would make the parse fail. processed then tells where the token ended.
  static const double_conversion::StringToDoubleConverter reader(
      double_conversion::StringToDoubleConverter::ALLOW_TRAILING_JUNK, 0.0, 0.0, nullptr, nullptr);
  const std::string& text = token_text(style);
  const char* at = text.data();
  const char* end = text.data() + text.size();
  for (std::size_t i = 0; i < table_size; ++i) {
    int processed = 0;
    const double value = reader.StringToDouble(at, static_cast<int>(end - at), &processed);
    keep(value);
    at += processed + 1;
  }
}

// Expands to the inside of a braced list. The compiled-format function comes in by name, because
// its literal cannot be built from width and decimals.
#define BENCH_REAL_PEERS(width, decimals, large, compiled)                      \
  {"to_chars", to_chars_reals<width, decimals, large>},                         \
      {"fmt", fmt_reals<width, decimals, large>}, {"fmt compiled", compiled},   \
      {"double-conversion", double_conversion_reals<width, decimals, large>}, { \
    "abseil", absl_reals<width, decimals, large>                                \
  }
#else
// compiled is left out of the expansion, so the names of functions that this build does not have
// never reach the compiler.
#define BENCH_REAL_PEERS(width, decimals, large, compiled) \
  { "to_chars", to_chars_reals<width, decimals, large> }
#endif

}  // namespace

// main searches the medians from the second one on and uses what it finds, so each row must return
// at least one peer.
std::vector<Contender> peers(Row row) {
  switch (row) {
    case Row::write_real_0_2:
      return {BENCH_REAL_PEERS(0, 2, false, fmt_compiled_0_2)};
    case Row::write_real_5_2:
      return {BENCH_REAL_PEERS(5, 2, false, fmt_compiled_5_2)};
    case Row::write_real_2_1:
      return {BENCH_REAL_PEERS(2, 1, false, fmt_compiled_2_1)};
    case Row::write_real_12_6:
      return {BENCH_REAL_PEERS(12, 6, false, fmt_compiled_12_6)};
    case Row::write_real_0_15:
      return {BENCH_REAL_PEERS(0, 15, false, fmt_compiled_0_15)};
    case Row::write_real_large:
      return {BENCH_REAL_PEERS(5, 2, true, fmt_compiled_large)};
#if defined(BENCH_LIBRARY_PEERS)
    case Row::write_integer_16:
      return {{"to_chars", to_chars_integers<true>},
              {"fmt", fmt_integers<true>},
              {"fmt compiled", fmt_compiled_integers<true>},
              {"fmt format_int", fmt_format_int_integers<true>},
              {"abseil", absl_integers<true>}};
    case Row::write_integer_32:
      return {{"to_chars", to_chars_integers<false>},
              {"fmt", fmt_integers<false>},
              {"fmt compiled", fmt_compiled_integers<false>},
              {"fmt format_int", fmt_format_int_integers<false>},
              {"abseil", absl_integers<false>}};
    case Row::read_integer:
      return {{"from_chars", from_chars_integers}, {"abseil", absl_integer_tokens}};
    case Row::read_real_fixed:
      return {{"from_chars", from_chars_fixed},
              {"fast_float", fast_float_reals<Tokens::fixed>},
              {"double-conversion", double_conversion_reals_read<Tokens::fixed>},
              {"abseil", absl_reals_read<Tokens::fixed>}};
    case Row::read_real_scientific:
      return {{"from_chars", from_chars_scientific},
              {"fast_float", fast_float_reals<Tokens::scientific>},
              {"double-conversion", double_conversion_reals_read<Tokens::scientific>},
              {"abseil", absl_reals_read<Tokens::scientific>}};
#else
    case Row::write_integer_16:
      return {{"to_chars", to_chars_integers<true>}};
    case Row::write_integer_32:
      return {{"to_chars", to_chars_integers<false>}};
    case Row::read_integer:
      return {{"from_chars", from_chars_integers}};
    case Row::read_real_fixed:
      return {{"from_chars", from_chars_fixed}};
    case Row::read_real_scientific:
      return {{"from_chars", from_chars_scientific}};
#endif
    // Stands after the #endif because the parser needs none of the libraries. Both rows read the
    // same text of short integers, so one parser serves them.
    case Row::read_line_statement:
    case Row::read_integer_short:
      return {{"8-byte parser", swar_lines}};
  }
  return {};
}

}  // namespace bench
