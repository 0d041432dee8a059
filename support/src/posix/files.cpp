// POSIX backend: disk files opened without sharing.
//
// The exclusive open is an flock lock, taken at open and held until close. flock belongs to the
// open file description, so a second open of the same file fails also within one process (a
// per-process fcntl lock would not).

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "error_codes.hpp"
#include "platform.hpp"

namespace console_support::platform {

namespace {

// A name that the system does not find is a missing file when its folder exists and a missing
// path otherwise. The name has at most 255 characters; no string is made of it, so that the
// library allocates nothing and needs no exceptions.
std::uint16_t missing_file_or_path(const char* name) {
  char folder[256] = ".";
  if (const char* separator = std::strrchr(name, '/')) {
    const auto length = std::max<std::size_t>(static_cast<std::size_t>(separator - name), 1);
    std::memcpy(folder, name, length);
    folder[length] = '\0';
  }
  struct stat status;
  const bool folder_exists = ::stat(folder, &status) == 0 && S_ISDIR(status.st_mode);
  // A missing folder counts as a path component that is no folder.
  return translate_error(folder_exists ? ENOENT : ENOTDIR);
}

OpenResult refuse(int descriptor, int error_number) {
  if (descriptor >= 0) ::close(descriptor);
  return {no_handle, translate_error(error_number)};
}

}  // namespace

OpenResult open_file(const char* name, Access access) {
  // No O_TRUNC: the file is emptied only once the lock shows that no other open holds it.
  const int flags = access == Access::read ? O_RDONLY : O_WRONLY | O_CREAT;
  int descriptor;
  do {
    descriptor = ::open(name, flags | O_CLOEXEC, 0666);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) {
    if (errno == ENOENT) return {no_handle, missing_file_or_path(name)};
    return refuse(-1, errno);
  }

  struct stat status;
  if (::fstat(descriptor, &status) != 0) return refuse(descriptor, errno);
  // A folder opens for reading on POSIX, but it is no text file.
  if (S_ISDIR(status.st_mode)) return refuse(descriptor, EISDIR);
  // Only files are locked: a device or a pipe is no file that another open could be holding,
  // and a lock on one (say /dev/null) would make unrelated processes exclude each other.
  if (S_ISREG(status.st_mode)) {
    int locked;
    do {
      locked = ::flock(descriptor, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) return refuse(descriptor, errno);
    if (access == Access::write && ::ftruncate(descriptor, 0) != 0) {
      return refuse(descriptor, errno);
    }
  }
  return {descriptor, 0, S_ISCHR(status.st_mode)};
}

std::uint16_t close_file(Handle handle) {
  // The lock goes with the descriptor. After an interrupted close the descriptor is released
  // all the same on Linux, so it is not closed again.
  if (::close(static_cast<int>(handle)) != 0 && errno != EINTR) return translate_error(errno);
  return 0;
}

}  // namespace console_support::platform
