// Preloaded into a program: one of its calls on the standard descriptors fails, as a terminal's
// calls fail when a signal interrupts them (EINTR), when another program opened it non-blocking
// (EAGAIN) or when it has gone (EIO). FAIL_CALL names the call (read, write, ioctl, tcgetattr,
// tcsetattr), FAIL_AT the first failing one (counting that call on descriptors 0 to 2 from 1),
// FAIL_TIMES how many fail in a row (0: every one from there on), FAIL_ERROR the errno's name.

#include <dlfcn.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

enum Call { read_call, write_call, ioctl_call, tcgetattr_call, tcsetattr_call, no_call };
constexpr const char* call_names[] = {"read", "write", "ioctl", "tcgetattr", "tcsetattr"};

using ReadCall = ssize_t (*)(int, void*, size_t);
using WriteCall = ssize_t (*)(int, const void*, size_t);
using IoctlCall = int (*)(int, unsigned long, void*);
using GetCall = int (*)(int, termios*);
using SetCall = int (*)(int, int, const termios*);
ReadCall real_read = nullptr;
WriteCall real_write = nullptr;
IoctlCall real_ioctl = nullptr;
GetCall real_tcgetattr = nullptr;
SetCall real_tcsetattr = nullptr;

Call failing_call = no_call;
unsigned long first_failing = 0;
unsigned long failing_times = 0;
int failing_error = 0;
unsigned long calls = 0;

template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// Before the program runs, so that no look-up is left for a signal handler's first call (a
// library's constructor that calls one before this runs looks it up then).
[[gnu::constructor]] void read_settings() {
  real_read = next<ReadCall>("read");
  real_write = next<WriteCall>("write");
  real_ioctl = next<IoctlCall>("ioctl");
  real_tcgetattr = next<GetCall>("tcgetattr");
  real_tcsetattr = next<SetCall>("tcsetattr");
  const char* name = std::getenv("FAIL_CALL");
  const char* at = std::getenv("FAIL_AT");
  const char* times = std::getenv("FAIL_TIMES");
  const char* error = std::getenv("FAIL_ERROR");
  if (name == nullptr || at == nullptr || times == nullptr || error == nullptr) return;
  for (int call = read_call; call < no_call; ++call) {
    if (std::strcmp(name, call_names[call]) == 0) failing_call = static_cast<Call>(call);
  }
  first_failing = std::strtoul(at, nullptr, 10);
  failing_times = std::strtoul(times, nullptr, 10);
  failing_error = std::strcmp(error, "EINTR") == 0    ? EINTR
                  : std::strcmp(error, "EAGAIN") == 0 ? EAGAIN
                                                      : EIO;
}

// Whether this call fails; errno is set when it does.
bool fails(Call call, int descriptor) {
  if (call != failing_call || descriptor < 0 || descriptor > 2) return false;
  ++calls;
  if (calls < first_failing) return false;
  if (failing_times != 0 && calls >= first_failing + failing_times) return false;
  errno = failing_error;
  return true;
}

}  // namespace

extern "C" ssize_t read(int descriptor, void* data, size_t size) {
  if (fails(read_call, descriptor)) return -1;
  if (real_read == nullptr) real_read = next<ReadCall>("read");
  return real_read(descriptor, data, size);
}

extern "C" ssize_t write(int descriptor, const void* data, size_t size) {
  if (fails(write_call, descriptor)) return -1;
  if (real_write == nullptr) real_write = next<WriteCall>("write");
  return real_write(descriptor, data, size);
}

extern "C" int ioctl(int descriptor, unsigned long request, ...) noexcept {
  std::va_list arguments;
  va_start(arguments, request);
  void* argument = va_arg(arguments, void*);
  va_end(arguments);
  if (fails(ioctl_call, descriptor)) return -1;
  if (real_ioctl == nullptr) real_ioctl = next<IoctlCall>("ioctl");
  return real_ioctl(descriptor, request, argument);
}

extern "C" int tcgetattr(int descriptor, termios* modes) noexcept {
  if (fails(tcgetattr_call, descriptor)) return -1;
  if (real_tcgetattr == nullptr) real_tcgetattr = next<GetCall>("tcgetattr");
  return real_tcgetattr(descriptor, modes);
}

extern "C" int tcsetattr(int descriptor, int when, const termios* modes) noexcept {
  if (fails(tcsetattr_call, descriptor)) return -1;
  if (real_tcsetattr == nullptr) real_tcsetattr = next<SetCall>("tcsetattr");
  return real_tcsetattr(descriptor, when, modes);
}
