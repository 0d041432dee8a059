#pragma once

#include <cstdint>

namespace console_support {

// Writes the run-time error report for `code` at `location`, listing the active routines from
// `routine` (a frame) outwards, then ends the process with the code.
[[noreturn]] void fail(std::uint16_t code, std::uint32_t location, const void* routine,
                       const void* floor);

// Hands over what the standard files still hold, then ends the process with `code`.
[[noreturn]] void end_program(std::uint16_t code);

// Whether the report channel is a character device (fewer stack lines are listed there).
void set_report_channel_is_device(bool is_device);

}  // namespace console_support
