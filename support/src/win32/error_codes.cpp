#include "error_codes.hpp"

namespace console_support::platform {

// The system's own numbers, except where the programs have always reported another one.
std::uint16_t translate_error(unsigned long error_code) {
  switch (error_code) {
    case 2:  // ERROR_FILE_NOT_FOUND
      return 2;
    case 3:  // ERROR_PATH_NOT_FOUND
      return 3;
    case 5:  // ERROR_ACCESS_DENIED
      return 5;
    case 32:  // ERROR_SHARING_VIOLATION: another open holds the file, which is refused access
      return 5;
    default:
      break;
  }
  // ERROR_WRITE_PROTECT (19) to ERROR_GEN_FAILURE (31): the device errors, which were raised
  // as critical errors, in their own range.
  if (error_code >= 19 && error_code <= 31) return static_cast<std::uint16_t>(error_code + 131);
  // Anything else keeps the system's own number.
  return static_cast<std::uint16_t>(error_code);
}

}  // namespace console_support::platform
