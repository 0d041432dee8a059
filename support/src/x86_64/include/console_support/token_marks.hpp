#pragma once

// The bytes that divide a number token, found among 16 at once with SSE2, which every x86-64
// processor has: a compare per kind of byte and one bit per byte out of it.

#include <emmintrin.h>

namespace console_support::token_marks {

// Bit i stands for the byte at i.
struct Marks {
  unsigned points;   // "."
  unsigned letters;  // "E", "e"
};

// The 16 bytes from `at`, which must all lie in one buffer.
[[gnu::always_inline]] inline Marks marks(const char* at) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const __m128i points = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('.'));
  // Upper case folded into lower: "E" and "e" are the only bytes that become "e".
  const __m128i letters =
      _mm_cmpeq_epi8(_mm_or_si128(bytes, _mm_set1_epi8(0x20)), _mm_set1_epi8('e'));
  return {static_cast<unsigned>(_mm_movemask_epi8(points)),
          static_cast<unsigned>(_mm_movemask_epi8(letters))};
}

}  // namespace console_support::token_marks
