#pragma once

// Terminal key sequences decoded into the keys of a PC keyboard.

#include <cstddef>
#include <string_view>

#include "screen_backend.hpp"

namespace text_screen::terminal_keys {

// How long a lone Esc waits for the rest of a sequence, in milliseconds.
inline constexpr int escape_wait = 100;

struct Decoded {
  enum class Outcome {
    key,        // `key` was typed; `length` bytes used
    ignored,    // a sequence no PC key stands for; skip `length` bytes
    need_more,  // the bytes may be the start of a longer sequence
  };
  Outcome outcome = Outcome::need_more;
  std::size_t length = 0;
  PcKey key;
};

// Decodes the first key of `input`. With `complete`, no more bytes are coming soon (the Esc
// wait has run out), so the answer is never need_more unless input is empty.
Decoded decode(std::string_view input, bool complete);

}  // namespace text_screen::terminal_keys
