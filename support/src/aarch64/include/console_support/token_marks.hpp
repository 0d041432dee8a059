#pragma once

// The bytes that divide a number token, found among 16 at once with Advanced SIMD, which every
// aarch64 processor has: a compare per kind of byte, then each byte's flag kept in a bit of its
// own and the halves summed into one bit per byte.

#include <arm_neon.h>

#include <cstdint>

namespace console_support::token_marks {

// Bit i stands for the byte at i.
struct Marks {
  unsigned points;   // "."
  unsigned letters;  // "E", "e"
};

[[gnu::always_inline]] inline unsigned bits_of(uint8x16_t flags) {
  constexpr uint8x16_t places = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
  const uint8x16_t kept = vandq_u8(flags, places);
  return vaddv_u8(vget_low_u8(kept)) | static_cast<unsigned>(vaddv_u8(vget_high_u8(kept))) << 8;
}

// The 16 bytes from `at`, which must all lie in one buffer.
[[gnu::always_inline]] inline Marks marks(const char* at) {
  const uint8x16_t bytes = vld1q_u8(reinterpret_cast<const std::uint8_t*>(at));
  const uint8x16_t points = vceqq_u8(bytes, vdupq_n_u8('.'));
  // Upper case folded into lower: "E" and "e" are the only bytes that become "e".
  const uint8x16_t letters = vceqq_u8(vorrq_u8(bytes, vdupq_n_u8(0x20)), vdupq_n_u8('e'));
  return {bits_of(points), bits_of(letters)};
}

}  // namespace console_support::token_marks
