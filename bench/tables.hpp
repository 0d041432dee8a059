#pragma once

// The items that every conversion benchmark works through, the same for ours and the peers'.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console_support/text_file.hpp"

namespace bench {

inline constexpr std::size_t table_size = 1'000'000;
// The items that the tables are built with: table_size, which the timed passes take, unless the
// digest mode asks for fewer before the first table is built (a check under an emulator).
std::size_t table_items();
void set_table_items(std::size_t count);

// Keeps a value, or what a pointer points to, from being optimised away.
template <class Value>
[[gnu::always_inline]] inline void keep(const Value& value) {
  asm volatile("" : : "r,m"(value) : "memory");
}

// Areas and averages of everyday size, with a share of large and of negative values.
const std::vector<double>& real_table();
// Values of 10^36 and more, written in scientific notation.
const std::vector<double>& large_table();
// Integers drawn evenly from the 16-bit or the 32-bit range.
const std::vector<std::int32_t>& short_integers();
const std::vector<std::int32_t>& long_integers();

// Tokens one per line, as a number file holds them: integers, or reals written like %.2f
// ("1234.57") or like %.6e ("1.234568e+03").
enum class Tokens { integer, short_integer, fixed, scientific };
const std::string& token_text(Tokens style);

// Reads the tokens of one style from memory, as a program reads a number file.
class TokenInput {
 public:
  TokenInput() = default;
  TokenInput(const TokenInput&) = delete;
  TokenInput& operator=(const TokenInput&) = delete;
  // Makes `file` an input file at the first token, with no I/O result pending. The input must
  // outlive the file's reads.
  void open(console_support::TextFile& file, Tokens style);

 private:
  static std::size_t read(void* context, char* data, std::size_t size, std::uint16_t& error);
  const std::string* text_ = nullptr;
  std::size_t next_ = 0;
  console_support::Transfer transfer_{&read, nullptr, this};
};

// A peer's text goes into a buffer of the size of ours, emptied when full.
struct DroppingBuffer {
  std::vector<char> bytes = std::vector<char>(console_support::text_buffer_capacity);
  std::size_t end = 0;
  char* room(std::size_t size) {
    if (end + size > bytes.size()) {
      keep(bytes.data());
      end = 0;
    }
    return bytes.data() + end;
  }
};

// FNV-1a.
struct Digest {
  std::uint64_t value = 0xCBF2'9CE4'8422'2325;
  void add(const char* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      value = (value ^ static_cast<unsigned char>(bytes[i])) * 0x100'0000'01B3;
    }
  }
  void add(std::uint64_t word) {
    for (int i = 0; i < 8; ++i, word >>= 8) value = (value ^ (word & 0xFF)) * 0x100'0000'01B3;
  }
};

// A contender of a row: one pass over its table.
struct Contender {
  const char* name;
  void (*pass)();
};

}  // namespace bench
