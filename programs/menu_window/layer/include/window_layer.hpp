#pragma once

// Controls of the window layer beyond the Windows functions, for tests.

namespace window_layer {

// Opens the toolkit as the first window call would, so that a test can schedule its actions
// before the program runs.
void start();

// Makes window creation fail, as when the system has no window resources left.
void refuse_window_creation(bool refuse);

}  // namespace window_layer
