// Our conversions through the library's item operations, on a TextFile whose bytes are dropped
// or that reads a text in memory.

#include <bit>
#include <type_traits>

#include "console_support/input.hpp"
#include "console_support/output.hpp"
#include "rows.hpp"

using namespace console_support;

namespace bench {

namespace {

// Answering true reports each block as written. The bytes are neither copied nor looked at, so a
// timed pass pays for the conversion and the file's buffering but for no system call.
bool drop(void*, const char*, std::size_t) {
  return true;
}
const Transfer dropping{nullptr, &drop, nullptr};

// An output file made by setting its fields instead of opening a name. The functions below hold it
// as a local static, so the constructor runs once for each of them, in main's untimed first pass.
struct DroppingFile {
  TextFile file;
  DroppingFile() {
    io_result = 0;
    file.mode = FileMode::output;
    file.transfer = &dropping;
  }
};

const std::vector<double>& everyday_or_large(bool large) {
  return large ? large_table() : real_table();
}

// Width and decimals are template arguments, so that each row gets a function without parameters,
// as Contender::pass needs. Setting end to 0 discards what the pass before left in the buffer.
template <int width, int decimals, bool large>
void write_reals() {
  static DroppingFile out;
  out.file.end = 0;
  for (double value : everyday_or_large(large)) write_real(out.file, value, width, decimals);
}

template <bool is_short>
void write_integers() {
  static DroppingFile out;
  out.file.end = 0;
  for (std::int32_t value : is_short ? short_integers() : long_integers()) {
    write_integer(out.file, value, 0);
  }
}

// The input is opened again for each pass, to start at the first token. The loop counts to
// table_size, not to the end of the text, so it needs whole tables; main refuses a shorter --items
// without --digests.
template <Tokens style>
void read_numbers() {
  static TextFile file;
  static TokenInput input;
  input.open(file, style);
  for (std::size_t i = 0; i < table_size; ++i) {
    if constexpr (style == Tokens::fixed || style == Tokens::scientific) {
      keep(read_real(file));
    } else {
      keep(read_integer(file));
    }
    read_line_end(file);
  }
}

// The same work with every byte written and every value read going into a digest.
bool add_to_digest(void* context, const char* data, std::size_t size) {
  static_cast<Digest*>(context)->add(data, size);
  return true;
}

// The transfer holds the address of the digest beside it, so an object must stay where it was
// made: a copy would still send its bytes to the first one's digest. Calls go start, the writes,
// then value.
struct DigestFile {
  Digest digest;
  Transfer transfer{nullptr, &add_to_digest, &digest};
  TextFile file;
  void start() {
    io_result = 0;
    digest = {};
    file.mode = FileMode::output;
    file.transfer = &transfer;
    file.end = 0;
  }
  std::uint64_t value() {
    // The last bytes are still in the file's buffer and reach the digest only through this call.
    // io_result follows them, so that a run ending in an error differs from one that wrote the
    // same bytes without.
    hand_over(file);
    digest.add(io_result);
    return digest.value;
  }
};

template <int width, int decimals, bool large>
std::uint64_t write_reals_digest() {
  static DigestFile out;
  out.start();
  for (double value : everyday_or_large(large)) write_real(out.file, value, width, decimals);
  return out.value();
}

template <bool is_short>
std::uint64_t write_integers_digest() {
  static DigestFile out;
  out.start();
  for (std::int32_t value : is_short ? short_integers() : long_integers()) {
    write_integer(out.file, value, 0);
  }
  return out.value();
}

template <Tokens style>
std::uint64_t read_numbers_digest() {
  static TextFile file;
  static TokenInput input;
  input.open(file, style);
  Digest digest;
  for (std::size_t i = 0; i < table_items(); ++i) {
    if constexpr (style == Tokens::fixed || style == Tokens::scientific) {
      // The bits go in, not the value, so that even 0.0 and -0.0, which compare equal, give
      // different digests.
      digest.add(std::bit_cast<std::uint64_t>(read_real(file)));
    } else {
      digest.add(static_cast<std::uint64_t>(read_integer(file)));
    }
    read_line_end(file);
    digest.add(io_result);
  }
  return digest.value;
}

template <class Value>
std::uint64_t digest_of(const std::vector<Value>& values) {
  Digest digest;
  for (Value value : values) {
    if constexpr (std::is_same_v<Value, double>) {
      digest.add(std::bit_cast<std::uint64_t>(value));
    } else {
      // The conversion is modulo 2^64, so -1 goes in as 64 set bits whatever the width of the
      // element type.
      digest.add(static_cast<std::uint64_t>(value));
    }
  }
  return digest.value;
}

std::uint64_t digest_of(const std::string& text) {
  Digest digest;
  digest.add(text.data(), text.size());
  return digest.value;
}

}  // namespace

// Covers the same table or text that the row's conversion takes: when two builds differ in our
// digest, an equal input digest rules out the tables as the cause.
std::uint64_t input_digest(Row row) {
  switch (row) {
    case Row::write_real_0_2:
    case Row::write_real_5_2:
    case Row::write_real_2_1:
    case Row::write_real_12_6:
    case Row::write_real_0_15:
      return digest_of(real_table());
    case Row::write_real_large:
      return digest_of(large_table());
    case Row::write_integer_16:
      return digest_of(short_integers());
    case Row::write_integer_32:
      return digest_of(long_integers());
    case Row::read_integer:
      return digest_of(token_text(Tokens::integer));
    case Row::read_real_fixed:
      return digest_of(token_text(Tokens::fixed));
    case Row::read_real_scientific:
      return digest_of(token_text(Tokens::scientific));
    case Row::read_line_statement:
    case Row::read_integer_short:
      return digest_of(token_text(Tokens::short_integer));
  }
  return 0;
}

// The template arguments must agree with those in ours, row for row, or the digest would stand for
// another conversion than the timed one.
std::uint64_t our_digest(Row row) {
  switch (row) {
    case Row::write_real_0_2:
      return write_reals_digest<0, 2, false>();
    case Row::write_real_5_2:
      return write_reals_digest<5, 2, false>();
    case Row::write_real_2_1:
      return write_reals_digest<2, 1, false>();
    case Row::write_real_12_6:
      return write_reals_digest<12, 6, false>();
    case Row::write_real_0_15:
      return write_reals_digest<0, 15, false>();
    case Row::write_real_large:
      return write_reals_digest<5, 2, true>();
    case Row::write_integer_16:
      return write_integers_digest<true>();
    case Row::write_integer_32:
      return write_integers_digest<false>();
    case Row::read_integer:
      return read_numbers_digest<Tokens::integer>();
    case Row::read_real_fixed:
      return read_numbers_digest<Tokens::fixed>();
    case Row::read_real_scientific:
      return read_numbers_digest<Tokens::scientific>();
    case Row::read_integer_short:
      return read_numbers_digest<Tokens::short_integer>();
    case Row::read_line_statement:
      return our_statement_digest(row);
  }
  return 0;
}

Contender ours(Row row) {
  switch (row) {
    case Row::write_real_0_2:
      return {"ours", write_reals<0, 2, false>};
    case Row::write_real_5_2:
      return {"ours", write_reals<5, 2, false>};
    case Row::write_real_2_1:
      return {"ours", write_reals<2, 1, false>};
    case Row::write_real_12_6:
      return {"ours", write_reals<12, 6, false>};
    case Row::write_real_0_15:
      return {"ours", write_reals<0, 15, false>};
    case Row::write_real_large:
      return {"ours", write_reals<5, 2, true>};
    case Row::write_integer_16:
      return {"ours", write_integers<true>};
    case Row::write_integer_32:
      return {"ours", write_integers<false>};
    case Row::read_integer:
      return {"ours", read_numbers<Tokens::integer>};
    case Row::read_real_fixed:
      return {"ours", read_numbers<Tokens::fixed>};
    case Row::read_real_scientific:
      return {"ours", read_numbers<Tokens::scientific>};
    case Row::read_integer_short:
      return {"ours", read_numbers<Tokens::short_integer>};
    case Row::read_line_statement:
      return our_statement(row);
  }
  // Reached only by a value that is no enumerator. main calls pass without testing it, so a new
  // row needs a case above.
  return {"ours", nullptr};
}

}  // namespace bench
