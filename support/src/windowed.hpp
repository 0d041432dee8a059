#pragma once

namespace console_support::windowed {

// Whether the program marked itself as windowed before the start-up ran.
bool is_windowed();

// Windowed start-up of the standard files: input and output closed, the report channel and
// the standard-error file collecting text for message boxes.
void open_collectors();

// At exit: a collection that still holds text is shown.
void show_what_remains();

}  // namespace console_support::windowed
