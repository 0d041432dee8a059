#pragma once

#include <cstdint>

namespace console_support::platform {

// The I/O result code for a failed system call's errno.
std::uint16_t translate_error(int error_number);

}  // namespace console_support::platform
