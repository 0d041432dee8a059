#include "console_support/runtime.hpp"

#include "console_support/output.hpp"
#include "console_support/text_file.hpp"
#include "platform.hpp"
#include "processor.hpp"
#include "program_exit.hpp"
#include "stack_walk.hpp"
#include "windowed.hpp"

namespace console_support {

namespace {

void write_hex8(TextFile& file, std::uint32_t value) {
  char digits[8];
  for (int i = 7; i >= 0; --i, value >>= 4) digits[i] = "0123456789ABCDEF"[value & 0xF];
  write_string(file, {digits, 8}, 0);
}

void write_location_line(TextFile& file, std::uint32_t location) {
  write_string(file, "  0x", 0);
  write_hex8(file, location);
  write_line_end(file);
}

void flush_standard_files() {
  hand_over(standard_output);
  hand_over(report_output);
  hand_over(standard_error);
}

EndAction end_action = nullptr;
// Set before the action runs, so that a fault inside the action does not run it again.
volatile bool end_action_taken = false;

// The end after a report, which may come inside a signal handler: the report channel and standard
// error go out through their handles or the library's collectors, and the process ends at once,
// without the exit handlers and destructors that may need the allocator the fault interrupted.
[[noreturn]] void end_after_error(std::uint16_t code) {
  hand_over(report_output);
  hand_over(standard_error);
  io_result = 0;
  windowed::show_what_remains();
  run_end_action(EndKind::run_time_error);
  platform::end_process_at_once(code);
}

}  // namespace

void set_end_action(EndAction action) {
  end_action = action;
  end_action_taken = false;
}

bool run_end_action(EndKind kind) {
  if (end_action == nullptr || end_action_taken) return true;
  end_action_taken = true;
  return end_action(kind);
}

std::uint32_t code_location(const void* address) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address) -
                                    platform::module_base());
}

void io_check_failed() {
  // An arithmetic error in the statement's values came before its transfers.
  std::uint16_t code = processor::take_arithmetic_error();
  if (code == 0) code = io_result;
  io_result = 0;
  const auto* frame = static_cast<const stack_walk::Frame*>(__builtin_frame_address(0));
  fail(code, code_location(__builtin_return_address(0)), frame->caller, frame);
}

void run_error(std::uint16_t code, std::uint32_t location) {
  const auto* frame = static_cast<const stack_walk::Frame*>(__builtin_frame_address(0));
  fail(code, location, frame->caller, frame);
}

void fail(std::uint16_t code, std::uint32_t location, const void* routine, const void* floor) {
  // What the interrupted statement had written goes out first; errors are ignored from here on.
  // Not through a transfer (the text screen), which may allocate: the fault may have stopped the
  // allocator, and the screen's statements hand over whole, so nothing of theirs waits here.
  if (standard_output.transfer == nullptr) hand_over(standard_output);
  io_result = 0;

  TextFile& channel = report_output;
  write_string(channel, "Runtime error ", 0);
  write_integer(channel, code, 0);
  write_string(channel, " at 0x", 0);
  write_hex8(channel, location);
  write_line_end(channel);
  write_location_line(channel, location);

  // Fewer stack lines on a terminal. Asked only now: a run that ends without a report should
  // not pay for the system call.
  const bool to_device =
      channel.transfer == nullptr && platform::is_character_device(channel.handle);
  const void* returns[257];
  const std::size_t count =
      stack_walk::return_addresses(routine, floor, returns, to_device ? 9 : 257);
  for (std::size_t i = 0; i < count; ++i) write_location_line(channel, code_location(returns[i]));
  write_line_end(channel);
  end_after_error(code);
}

void halt(std::uint16_t code) {
  // An arithmetic error that the processor only flagged ends the program where it halts.
  if (const std::uint16_t error = processor::take_arithmetic_error(); error != 0) {
    const auto* frame = static_cast<const stack_walk::Frame*>(__builtin_frame_address(0));
    fail(error, code_location(__builtin_return_address(0)), frame->caller, frame);
  }
  end_program(code);
}

void end_program(std::uint16_t code) {
  flush_standard_files();
  io_result = 0;
  windowed::show_what_remains();
  if (!run_end_action(EndKind::normal) && code == 0) code = 1;
  platform::exit_process(code);
}

}  // namespace console_support
