#pragma once

#include <cstdint>

namespace console_support {

// Seeds the pseudo-random generator from the millisecond tick counter.
void randomize();
// A pseudo-random integer drawn uniformly from 0 to range - 1 (0 when range < 1).
std::int32_t random(std::int32_t range);

}  // namespace console_support
