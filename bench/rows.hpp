#pragma once

// The rows of the conversion benchmarks: for each, our pass and the peers' passes over the same
// items.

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

}  // namespace bench
