// A line of one integer read by a program's statement, in a file built as the programs are (their
// report options: no inlining but of what is declared inline), from a text in memory.

#include <algorithm>
#include <cstring>

#include "console_support/statements.hpp"
#include "rows.hpp"

using namespace console_support;

namespace bench {

namespace {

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

TextFile file;
std::int16_t number;

void read_lines() {
  io_result = 0;
  MemorySource source{&token_text(Tokens::short_integer)};
  const Transfer transfer{&read_memory, nullptr, &source};
  empty_buffer(file);
  file.mode = FileMode::input;
  file.transfer = &transfer;
  for (std::size_t i = 0; i < table_size; ++i) {
    read_line(file, number);
    keep(number);
  }
}

}  // namespace

Contender our_statement(Row) {
  return {"ours", read_lines};
}

std::uint64_t our_statement_digest(Row) {
  io_result = 0;
  MemorySource source{&token_text(Tokens::short_integer)};
  const Transfer transfer{&read_memory, nullptr, &source};
  empty_buffer(file);
  file.mode = FileMode::input;
  file.transfer = &transfer;
  Digest digest;
  for (std::size_t i = 0; i < table_items(); ++i) {
    read_line(file, number);
    digest.add(static_cast<std::uint64_t>(static_cast<std::uint16_t>(number)));
    digest.add(io_result);
  }
  return digest.value;
}

}  // namespace bench
