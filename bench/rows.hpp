#pragma once

// The rows of the conversion benchmarks: for each, our pass and the peers' passes over the same
// items.

#include <cstdint>
#include <vector>

#include "tables.hpp"

namespace bench {

enum class Row {
  write_real_0_2,
  write_real_5_2,
  write_real_2_1,
  write_real_12_6,
  write_real_0_15,
  write_real_large,
  write_integer_16,
  write_integer_32,
  read_integer,
  read_real_fixed,
  read_real_scientific,
  read_line_statement,
  read_integer_short,
};

Contender ours(Row row);
// Ours as a program's statement: compiled as the programs are.
Contender our_statement(Row row);
std::vector<Contender> peers(Row row);

// What a row's items are and what ours makes of them, each folded into a 64-bit digest (the
// bytes written, or each value read and the I/O result it leaves), so that two builds of ours
// can be compared without taking a time: the same digests on another processor are the same
// results.
std::uint64_t input_digest(Row row);
std::uint64_t our_digest(Row row);
std::uint64_t our_statement_digest(Row row);

}  // namespace bench
