// Runs the program its argument names on this console, as another program sharing the console
// would: when the file "scribble" appears in the working folder it writes over the screen, when
// "resize" appears it makes the screen buffer a row taller. Ends with the program's exit code.

#include <windows.h>

namespace {

bool appeared(const char* name) {
  return ::GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES;
}

// Waits for the file while the program runs; false once the program has ended.
bool await_file(HANDLE program, const char* name) {
  while (!appeared(name)) {
    if (::WaitForSingleObject(program, 10) == WAIT_OBJECT_0) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  // CreateProcessA may write into its command line. (No std::string: this build has no unwind
  // tables for its cleanups.)
  static char command_line[32768];
  ::lstrcpynA(command_line, argv[1], sizeof command_line);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessA(nullptr, command_line, nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process)) {
    return 3;
  }
  HANDLE screen =
      ::CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
  if (await_file(process.hProcess, "scribble")) {
    DWORD written = 0;
    // Over the entries' first columns, rows 7 to 9.
    for (SHORT row = 6; row <= 8; ++row) {
      ::WriteConsoleOutputCharacterA(screen, "XXXX", 4, {24, row}, &written);
    }
  }
  if (await_file(process.hProcess, "resize")) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ::GetConsoleScreenBufferInfo(screen, &info);
    ::SetConsoleScreenBufferSize(screen, {info.dwSize.X, static_cast<SHORT>(info.dwSize.Y + 1)});
  }
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 1;
  ::GetExitCodeProcess(process.hProcess, &code);
  return static_cast<int>(code);
}
