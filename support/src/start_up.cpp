// The process entry of every program: the start-up, the main routine, the normal end.

#include <new>

#include "console_support/runtime.hpp"
#include "console_support/text_file.hpp"
#include "fpu.hpp"
#include "platform.hpp"
#include "processor.hpp"
#include "program_exit.hpp"
#include "stack_walk.hpp"
#include "windowed.hpp"

namespace console_support {

namespace {

void bind(TextFile& file, platform::StandardStream stream, FileMode mode) {
  file.mode = mode;
  file.handle = platform::standard_handle(stream);
  file.standard_handle = true;
  empty_buffer(file);
  // Console text reaches its handle at the end of every statement, also when redirected.
  file.interactive = true;
}

void open_console_files() {
  bind(standard_input, platform::StandardStream::input, FileMode::input);
  bind(standard_output, platform::StandardStream::output, FileMode::output);
  bind(report_output, platform::StandardStream::output, FileMode::output);
  bind(standard_error, platform::StandardStream::error, FileMode::output);
}

void on_processor_exception(std::uint16_t error, const void* instruction, const void* frame,
                            const void* stack) {
  fpu::set_startup_mode();
  fail(error, code_location(instruction), frame, stack);
}

// An arithmetic error that the processor only flagged after the last statement's check: the
// report names the main routine's end, as its return into the start-up.
[[gnu::noinline]] void check_main_program_end() {
  const std::uint16_t error = processor::take_arithmetic_error();
  if (error == 0) return;
  const void* end = __builtin_return_address(0);
  const auto* start_up = static_cast<const stack_walk::Frame*>(__builtin_frame_address(0))->caller;
  const stack_walk::Frame main_routine{start_up, end};
  fail(error, code_location(end), &main_routine, nullptr);
}

// A signal or exception that is no run-time error ends the process by the system's default;
// what the program holds of the system goes back first.
void before_default_action() {
  run_end_action(EndKind::by_signal);
}

// The main routine's frame links to this one, which is where the report's walk ends.
[[gnu::noinline]] void run_main_program() {
  stack_walk::set_start_up_frame(__builtin_frame_address(0));
  main_program();
  check_main_program_end();
  // Keeps the call from becoming a jump, which would leave this frame before the main routine.
  asm volatile("" ::: "memory");
}

}  // namespace

}  // namespace console_support

// The link of every program checks for this symbol (start_up_required.ld): it is missing when a
// program defines main itself, which leaves the start-up out.
extern "C" const char console_support_start_up = 1;

int main() {
  using namespace console_support;
  fpu::set_startup_mode();
  platform::trap_processor_exceptions(&on_processor_exception, &before_default_action);
  std::set_new_handler(&memory_exhausted);
  if (windowed::is_windowed()) {
    windowed::open_collectors();
  } else {
    open_console_files();
  }
  io_result = 0;
  run_main_program();
  end_program(0);
}
