// Our conversions through the library's item operations, on a TextFile whose bytes are dropped
// or that reads a text in memory.

#include <algorithm>
#include <cstring>

#include "console_support/input.hpp"
#include "console_support/output.hpp"
#include "rows.hpp"

using namespace console_support;

namespace bench {

namespace {

bool drop(void*, const char*, std::size_t) {
  return true;
}
const Transfer dropping{nullptr, &drop, nullptr};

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

struct MemorySource {
  const std::string* text;
  std::size_t next = 0;
};

std::size_t read_memory(void* context, char* data, std::size_t size, std::uint16_t&) {
  auto& source = *static_cast<MemorySource*>(context);
  const std::size_t count = std::min(size, source.text->size() - source.next);
  std::memcpy(data, source.text->data() + source.next, count);
  source.next += count;
  return count;
}

template <Tokens style>
void read_numbers() {
  io_result = 0;
  MemorySource source{&token_text(style)};
  const Transfer transfer{&read_memory, nullptr, &source};
  static TextFile file;
  empty_buffer(file);
  file.mode = FileMode::input;
  file.transfer = &transfer;
  for (std::size_t i = 0; i < table_size; ++i) {
    if constexpr (style == Tokens::fixed || style == Tokens::scientific) {
      keep(read_real(file));
    } else {
      keep(read_integer(file));
    }
    read_line_end(file);
  }
}

}  // namespace

Contender ours(Row row) {
  switch (row) {
    case Row::write_real_0_2: return {"ours", write_reals<0, 2, false>};
    case Row::write_real_5_2: return {"ours", write_reals<5, 2, false>};
    case Row::write_real_2_1: return {"ours", write_reals<2, 1, false>};
    case Row::write_real_12_6: return {"ours", write_reals<12, 6, false>};
    case Row::write_real_0_15: return {"ours", write_reals<0, 15, false>};
    case Row::write_real_large: return {"ours", write_reals<5, 2, true>};
    case Row::write_integer_16: return {"ours", write_integers<true>};
    case Row::write_integer_32: return {"ours", write_integers<false>};
    case Row::read_integer: return {"ours", read_numbers<Tokens::integer>};
    case Row::read_real_fixed: return {"ours", read_numbers<Tokens::fixed>};
    case Row::read_real_scientific: return {"ours", read_numbers<Tokens::scientific>};
    case Row::read_integer_short: return {"ours", read_numbers<Tokens::short_integer>};
    case Row::read_line_statement: return our_statement(row);
  }
  return {"ours", nullptr};
}

}  // namespace bench
