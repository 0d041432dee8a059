// POSIX backend: what a windowed program's start-up records of how it was started.

#include "platform.hpp"

namespace console_support::platform {

// A process here is not started with a show state: the window shows the platform's default way.
int start_up_show_state() {
  return 10;
}  // SW_SHOWDEFAULT

// The load base, which is also what a module handle is on the other platform.
void* module_instance() {
  return reinterpret_cast<void*>(module_base());
}

}  // namespace console_support::platform
