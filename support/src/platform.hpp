#pragma once

// The one seam between the library and the operating system. Each backend (posix/, win32/)
// implements exactly these functions; nothing else in the library calls the system.

#include <cstddef>
#include <cstdint>

#include "console_support/text_file.hpp"

namespace console_support::platform {

enum class StandardStream { input, output, error };

Handle standard_handle(StandardStream stream);

struct ReadResult {
  std::size_t count = 0;    // 0 at the end of input
  std::uint16_t error = 0;  // I/O result code of a failed read
};

// One read: on a console it waits for the user's line and delivers it.
ReadResult read(Handle handle, char* data, std::size_t size);
// Writes all the bytes it can; returns how many the system took.
std::size_t write(Handle handle, const char* data, std::size_t size);
bool is_character_device(Handle handle);

// Disk files, opened without sharing: a second open of an open file fails with 5. Reading
// needs an existing file; writing creates the file or empties it. error: the I/O result code.
enum class Access { read, write };
struct OpenResult {
  Handle handle = no_handle;
  std::uint16_t error = 0;
  bool character_device = false;  // what is_character_device would say of the handle
};
OpenResult open_file(const char* name, Access access);
// 0, or the I/O result code of a failed close.
std::uint16_t close_file(Handle handle);

// Milliseconds from an arbitrary start.
std::uint32_t tick_count();

// The executable's load base, from which code locations are counted.
std::uintptr_t module_base();
int start_up_show_state();  // the show state of the process's start-up record
void* module_instance();    // the handle of the program's own executable

// The normal end, with the system's own clean-up at exit.
[[noreturn]] void exit_process(std::uint16_t code);
// The end after a run-time error, which may come inside a signal handler with the allocator or
// the standard library stopped half-way: nothing but the system call that ends the process.
[[noreturn]] void end_process_at_once(std::uint16_t code);

// What a trapped processor exception turns into: a run-time error number, the faulting
// instruction, and the frame pointer and stack pointer at the fault.
using ExceptionHandler = void (*)(std::uint16_t error, const void* instruction, const void* frame,
                                  const void* stack);

// Runs before an exception or signal that the library does not handle takes the system's default
// action, inside the signal handler.
using BeforeDefaultAction = void (*)();

// Installs the handler for processor exceptions (and makes a closed pipe a write error rather
// than a signal).
void trap_processor_exceptions(ExceptionHandler handler, BeforeDefaultAction before_default);

}  // namespace console_support::platform
