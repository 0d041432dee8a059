// A line of one integer read by a program's statement, in a file built as the programs are (their
// report options: no inlining but of what is declared inline), from a text in memory.

#include "console_support/statements.hpp"
#include "rows.hpp"

using namespace console_support;

namespace bench {

namespace {

TextFile file;
std::int16_t number;

void read_lines() {
  static TokenInput input;
  input.open(file, Tokens::short_integer);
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
  static TokenInput input;
  input.open(file, Tokens::short_integer);
  Digest digest;
  for (std::size_t i = 0; i < table_items(); ++i) {
    read_line(file, number);
    digest.add(static_cast<std::uint64_t>(static_cast<std::uint16_t>(number)));
    digest.add(io_result);
  }
  return digest.value;
}

}  // namespace bench
