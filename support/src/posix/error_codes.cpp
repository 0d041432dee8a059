#include "error_codes.hpp"

#include <cerrno>

namespace console_support::platform {

// The codes are those of the system the programs were written for, so that a program reports
// the same number on every platform.
std::uint16_t translate_error(int error_number) {
  switch (error_number) {
    case ENOENT:  // no such file
      return 2;
    case ENOTDIR:       // a path component is not a folder
    case ENAMETOOLONG:  // the path cannot name a file
    case ELOOP:         // the path does not lead anywhere
      return 3;
    case EMFILE:  // too many open files, in this process
    case ENFILE:  // or in the system
      return 4;
    case EACCES:       // no permission
    case EPERM:        // operation not permitted
    case EROFS:        // read-only file system
    case EISDIR:       // a folder where a file is expected
    case ETXTBSY:      // a running program's file
    case EWOULDBLOCK:  // the file is locked by another open
      return 5;
    case EBADF:  // not an open handle
      return 6;
    case ENOMEM:  // no memory for the system call
      return 8;
    case ENOSPC:  // disk full
    case EFBIG:   // file too large
    case EDQUOT:  // quota exceeded
      return 101;
    case EIO:  // the device failed: read fault, raised as the critical errors are
      return 30 + 131;
    default:
      break;
  }
  // Anything else keeps the system's own number, except that 19 to 31 are raised by 131 (the
  // range that holds the device errors of the system the codes come from).
  if (error_number >= 19 && error_number <= 31) {
    return static_cast<std::uint16_t>(error_number + 131);
  }
  return static_cast<std::uint16_t>(error_number);
}

}  // namespace console_support::platform
