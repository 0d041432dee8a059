#pragma once

namespace console_support::windowed {

// Whether the program marked itself as windowed before the start-up ran.
bool is_windowed();

// Windowed start-up: records the show state and module instance, leaves input and output
// closed, and opens the report channel and the standard-error file as message-box collectors.
void open_collectors();

// At exit: a collection that still holds text is shown.
void show_what_remains();

// What the start-up records; set directly by tests that start a window without the start-up.
void set_start_up_record(int show_state, void* instance);

}  // namespace console_support::windowed
