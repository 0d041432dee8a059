// The menu program's key decoding over arbitrary keyboard bytes: the same events whether the
// bytes come in one read or one by one, nothing left waiting once the wait has run out, and
// every cursor report within bounds, and only while one is awaited.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "terminal_keys.hpp"

using text_screen::terminal_keys::Decoder;
using text_screen::terminal_keys::Event;

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "check failed: %s\n", what);
  std::abort();
}

bool same(const std::vector<Event>& a, const std::vector<Event>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].kind != b[i].kind || !(a[i].key == b[i].key) || a[i].row != b[i].row ||
        a[i].column != b[i].column) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view typed(reinterpret_cast<const char*>(data), size);
  const bool asked = size > 0 && (data[0] & 1) != 0;

  Decoder whole;
  Decoder piecewise;
  // Asked, and then the wait for the answer given up.
  const bool forgotten = asked && (data[0] & 2) != 0;
  if (asked) {
    whole.expect_cursor_report();
    piecewise.expect_cursor_report();
  }
  if (forgotten) {
    whole.forget_cursor_report();
    piecewise.forget_cursor_report();
  }
  std::vector<Event> at_once;
  std::vector<Event> one_by_one;
  whole.take(typed, at_once);
  for (const char byte : typed) piecewise.take({&byte, 1}, one_by_one);
  if (!same(at_once, one_by_one)) fail("the split across reads changed the events");
  if (whole.pending() != piecewise.pending()) fail("the split changed what waits");

  whole.time_out(at_once);
  if (whole.pending()) fail("waits although the wait has run out");
  const std::size_t decided = at_once.size();
  whole.time_out(at_once);
  if (at_once.size() != decided) fail("a second time-out gave more");

  for (const Event& event : at_once) {
    if (event.kind == Event::Kind::cursor_report) {
      if (!asked || forgotten) fail("a cursor report nobody waits for");
      if (event.row < 1 || event.column < 1 ||
          event.row > text_screen::terminal_keys::number_limit ||
          event.column > text_screen::terminal_keys::number_limit) {
        fail("a cursor report out of bounds");
      }
    } else if (event.key.character != 0 && event.key.scan != 0) {
      fail("a key with both a character and a scan code");
    }
  }
  return 0;
}
