#pragma once

// The bytes a terminal needs to show PC colours and PC characters.

#include <string>
#include <string_view>

#include "screen_backend.hpp"

namespace text_screen::terminal_output {

// SGR that selects the colours (all other rendition reset).
std::string select_colours(Colours colours);

enum class Charset {
  utf8,          // every PC character as its Unicode shape
  line_drawing,  // ASCII, and the frame shapes from the terminal's line-drawing set
};

// Appends what the terminal is sent for PC character bytes.
void append_text(std::string& out, std::string_view pc_text, Charset charset);

}  // namespace text_screen::terminal_output
