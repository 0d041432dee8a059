// Preloaded into a program: SIGUSR1 gets a handler without SA_RESTART, so that the signal
// interrupts a blocking read or write (which ends it with EINTR, or short) instead of ending the
// program. The counts of interrupted reads and writes are in the file that INTERRUPT_COUNT
// names, "reads N writes M", from the first interruption on (replaced whole at each, so that a
// test can wait for them while the program runs) and at exit.

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

using Call = ssize_t (*)(int, void*, size_t);
using ConstCall = ssize_t (*)(int, const void*, size_t);
Call real_read = nullptr;
ConstCall real_write = nullptr;
unsigned long interrupted_reads = 0;
unsigned long interrupted_writes = 0;

void note_signal(int) {}

[[gnu::constructor]] void install() {
  real_read = reinterpret_cast<Call>(::dlsym(RTLD_NEXT, "read"));
  real_write = reinterpret_cast<ConstCall>(::dlsym(RTLD_NEXT, "write"));
  struct sigaction action {};
  action.sa_handler = &note_signal;
  ::sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  ::sigaction(SIGUSR1, &action, nullptr);
}

void write_counts() {
  const char* name = std::getenv("INTERRUPT_COUNT");
  if (name == nullptr) return;
  char temporary[4096];
  if (std::snprintf(temporary, sizeof temporary, "%s.new", name) >= int{sizeof temporary}) return;
  const int file = ::open(temporary, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (file < 0) return;
  char text[64];
  const int length = std::snprintf(text, sizeof text, "reads %lu writes %lu\n", interrupted_reads,
                                   interrupted_writes);
  const bool written = real_write(file, text, static_cast<size_t>(length)) == length;
  ::close(file);
  // Otherwise the test finds the counts missing or old.
  if (written) ::rename(temporary, name);
}

[[gnu::destructor]] void write_counts_at_exit() {
  write_counts();
}

// After an interruption: the caller looks at errno next.
void publish_counts() {
  const int error = errno;
  write_counts();
  errno = error;
}

}  // namespace

extern "C" ssize_t read(int descriptor, void* data, size_t size) {
  const ssize_t count = real_read(descriptor, data, size);
  if (count < 0 && errno == EINTR) {
    ++interrupted_reads;
    publish_counts();
  }
  return count;
}

// A write cut short by the signal after some bytes counts too: the caller must write the rest.
extern "C" ssize_t write(int descriptor, const void* data, size_t size) {
  const ssize_t count = real_write(descriptor, data, size);
  if ((count < 0 && errno == EINTR) || (count >= 0 && static_cast<size_t>(count) < size)) {
    ++interrupted_writes;
    publish_counts();
  }
  return count;
}
