#pragma once

// What the windowed program and its user-interface layer share with the library.

namespace console_support {

// Shows a message box with no owner window and one OK button.
using ShowMessage = void (*)(const char* text, const char* caption);

// Where the message-box collectors show their text. Until one is set, the text goes to the
// standard error handle.
void set_message_box(ShowMessage show);

// The show state the process was started with, recorded by the windowed start-up.
int start_up_show_state();

// The handle of the program's own executable, recorded by the windowed start-up.
void* module_instance();

}  // namespace console_support
