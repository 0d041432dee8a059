#pragma once

namespace console_support::fpu {

// Extended precision (64-bit significand), rounding to nearest, invalid operation, division by
// zero and overflow trapping, denormal, underflow and precision masked; flags cleared. Sets the
// x87 control word and the SSE control register alike.
void set_startup_mode();

}  // namespace console_support::fpu
