#pragma once

#include <cstddef>
#include <cstdint>

namespace console_support {

// The longest text a real can have: a sign, 309 integer digits, a point and 16 decimals.
inline constexpr std::size_t max_real_text = 1 + 309 + 1 + 16;

// The text T that write_real puts into its field (fixed notation, or scientific from 10^36).
// Returns the number of characters stored in `out`.
std::size_t real_text(double value, std::int32_t decimals, char* out);

}  // namespace console_support
