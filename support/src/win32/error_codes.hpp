#pragma once

#include <cstdint>

namespace console_support::platform {

// The I/O result code for a failed system call's GetLastError value.
std::uint16_t translate_error(unsigned long error_code);

}  // namespace console_support::platform
