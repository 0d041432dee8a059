#include "windowed.hpp"

#include "console_support/runtime.hpp"

namespace console_support {

namespace {
bool windowed_program = false;
}

bool mark_windowed_program() {
  windowed_program = true;
  return true;
}

namespace windowed {

bool is_windowed() {
  return windowed_program;
}

void open_collectors() {}

void show_what_remains() {}

}  // namespace windowed
}  // namespace console_support
