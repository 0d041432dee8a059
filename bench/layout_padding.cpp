// Code of LAYOUT_PADDING bytes linked in front of everything else, which moves the code after it
// by that much: one build per size shows what the place of the code costs each conversion.
#define BENCH_TEXT(x) #x
#define BENCH_SIZE(x) BENCH_TEXT(x)
asm(".text\n"
    ".globl bench_layout_padding\n"
    "bench_layout_padding:\n"
    ".fill " BENCH_SIZE(LAYOUT_PADDING) ", 1, 0xCC\n");
