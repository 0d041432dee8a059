#pragma once

// The items that every conversion benchmark works through, the same for ours and the peers'.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console_support/text_file.hpp"

namespace bench {

inline constexpr std::size_t table_size = 1'000'000;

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

// A contender of a row: one pass over its table.
struct Contender {
  const char* name;
  void (*pass)();
};

}  // namespace bench
