// The menu program's key decoding over arbitrary keyboard bytes: every answer uses at least one
// byte and no more than it was given, and once no more bytes are coming every byte gets used.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "terminal_keys.hpp"

using text_screen::terminal_keys::decode;
using Outcome = text_screen::terminal_keys::Decoded::Outcome;

namespace {

[[noreturn]] void fail(const char* what, std::size_t offset) {
  std::fprintf(stderr, "check failed at byte %zu: %s\n", offset, what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view typed(reinterpret_cast<const char*>(data), size);
  if (decode({}, true).outcome != Outcome::need_more) fail("a key from no bytes", 0);
  std::size_t offset = 0;
  while (offset < typed.size()) {
    const std::string_view rest = typed.substr(offset);
    const auto waiting = decode(rest, false);
    if (waiting.outcome != Outcome::need_more &&
        (waiting.length == 0 || waiting.length > rest.size())) {
      fail("length of a key while more may come", offset);
    }
    const auto decoded = decode(rest, true);
    if (decoded.outcome == Outcome::need_more) fail("waits although nothing more comes", offset);
    if (decoded.length == 0 || decoded.length > rest.size()) fail("length of a key", offset);
    // A key decided without waiting stays the same key when the wait runs out.
    if (waiting.outcome != Outcome::need_more &&
        (waiting.outcome != decoded.outcome || waiting.length != decoded.length ||
         !(waiting.key == decoded.key))) {
      fail("the Esc wait changed a decided key", offset);
    }
    offset += decoded.length;
  }
  return 0;
}
