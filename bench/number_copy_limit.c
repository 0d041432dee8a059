/* number_copy's job done as fast as plain C can do it, the limit that number_copy is measured
   against: the first integer of every line of "f", sorted, into "g" with the lower and the upper
   half interleaved, CR LF between the numbers and none after the last; then "Copying
   complete." and a wait for one line of standard input.

   The same input rules as number_copy: blanks (space, tab, CR, LF) before a number are passed
   over, also onto the next line; a number is a token of up to 255 non-blank characters, decimal
   or "$" hexadecimal or "%" binary with an optional sign, kept as its low 16 bits; the rest of
   its line is ignored; empty lines are passed over; Ctrl-Z at the start of a line ends the file.
   A token that does not convert ends the program with exit code 106, a missing "f" with 2, a
   "g" that cannot be written with 101 or the system's code, and "g" is then left as it was.

   How, each step the cheapest we know of:
   - 256 KiB reads into a buffer that stays in the second-level cache;
   - line ends found 16 bytes at a time (SSE2), so that where a line starts never waits for the
     conversion of the line before it;
   - a line of the usual form ("-123" and LF or CR LF) converted from one 8-byte load: its
     length is known from the line end, so one mask tests that every byte is a digit and three
     multiplications combine them; anything else goes to a general reader;
   - the 16-bit values counted, not compared (a sort in linear time, 512 KiB of counts);
   - each distinct value formatted once per half, with its CR LF, as one 8-byte word; a run of
     equal pairs of lines written as one 16-byte store per pair;
   - 256 KiB writes. */
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <emmintrin.h>

enum { read_size = 256 * 1024, margin = 16, write_size = 256 * 1024, end_of_file = -1 };

/* 16-byte aligned, so that the scan of line ends loads whole aligned chunks; `margin` bytes
   after the received ones may be loaded, never taken. */
static _Alignas(16) char input[read_size + margin];
static size_t position, filled;
static int input_handle, input_ended;
/* counts[value + 32768] + 2^32 * wraps[value + 32768]: how often a 16-bit value was read.
   Counts of 32 bits keep the table within a second-level cache. */
static uint32_t counts[65536];
static uint32_t wraps[65536];
static uint64_t count;

static void count_number(int32_t value) {
  unsigned slot = (uint16_t)value ^ 0x8000u;
  if (++counts[slot] == 0) ++wraps[slot];
  ++count;
}

static uint64_t count_of(int32_t value) {
  return counts[value + 32768] + ((uint64_t)wraps[value + 32768] << 32);
}

static void fail(int code, const char* what) {
  fprintf(stderr, "number_copy_limit: %s\n", what);
  exit(code);
}

/* Moves the unread bytes to the front and reads more behind them; false at the end. */
static int refill(void) {
  memmove(input, input + position, filled - position);
  filled -= position;
  position = 0;
  while (!input_ended && filled < read_size) {
    ssize_t got = read(input_handle, input + filled, read_size - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) fail(100, "f could not be read");
    if (got == 0) {
      input_ended = 1;
    } else {
      filled += (size_t)got;
    }
  }
  return filled > position;
}

static int peek(void) {
  if (position == filled && !refill()) return end_of_file;
  return (unsigned char)input[position];
}

static int is_blank(int c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

static void read_line_end(void) {
  for (;;) {
    int c = peek();
    if (c == end_of_file) return;
    ++position;
    if (c == '\n') return;
    if (c == '\r') {
      if (peek() == '\n') ++position;
      return;
    }
  }
}

static int digit_value(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

/* A whole token as an integer: sign, then decimal, "$" hexadecimal or "%" binary digits. */
static int convert(const char* token, size_t length, int32_t* value) {
  size_t i = 0;
  int negative = 0;
  if (i < length && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
  int base = 10;
  if (i < length && token[i] == '$') {
    base = 16;
    ++i;
  } else if (i < length && token[i] == '%') {
    base = 2;
    ++i;
  }
  if (i == length) return 0;
  uint64_t magnitude = 0;
  for (; i < length; ++i) {
    int digit = digit_value((unsigned char)token[i]);
    if (digit >= base) return 0;
    magnitude = magnitude * (uint64_t)base + (uint64_t)digit;
    if (magnitude > 0xFFFFFFFFu) return 0;
  }
  if (base == 10) {
    if (magnitude > (negative ? 2147483648u : 2147483647u)) return 0;
    *value = (int32_t)(negative ? 0 - magnitude : magnitude);
  } else {
    uint32_t pattern = (uint32_t)magnitude;
    *value = (int32_t)(negative ? 0u - pattern : pattern);
  }
  return 1;
}

/* Blanks passed over, then a token of up to 255 non-blank characters. */
static int32_t read_integer(void) {
  int c;
  while ((c = peek()) != end_of_file && is_blank(c)) ++position;
  char token[255];
  size_t length = 0;
  while (length < sizeof token && (c = peek()) != end_of_file && !is_blank(c)) {
    token[length++] = (char)c;
    ++position;
  }
  int32_t value = 0;
  if (!convert(token, length, &value)) fail(106, "a line of f does not begin with an integer");
  return value;
}

/* The value of `count` (1 to 8) digit bytes at the bottom of a word, when they are all digits:
   less '0', a byte is a digit when below 10, so that neither its top bit nor that of the byte
   plus 118 is set. Moved to the top, so that the bytes below are leading zeros, and then
   combined in pairs, fours and eights. */
static int word_digits(uint64_t word, unsigned count, uint32_t* value) {
  uint64_t values = word - 0x3030303030303030u;
  uint64_t not_digits = ((values + 0x7676767676767676u) | values) & 0x8080808080808080u;
  if ((not_digits << (64 - 8 * count)) != 0) return 0;
  values <<= 64 - 8 * count;
  values = (values * 10 + (values >> 8)) & 0x00FF00FF00FF00FFu;
  values = (values * ((100ull << 16) + 1) >> 16) & 0x0000FFFF0000FFFFu;
  *value = (uint32_t)((values * ((10000ull << 32) + 1)) >> 32);
  return 1;
}

/* The line from `start` to its LF at `lf`, when of the usual form: its number counted. */
static int usual_line(size_t start, size_t lf) {
  size_t length = lf - start;
  if (length == 0) return 0;
  length -= input[lf - 1] == '\r';
  uint64_t word;
  memcpy(&word, input + start, 8);
  unsigned negative = (uint8_t)word == '-';
  word >>= 8 * negative;
  unsigned count = (unsigned)length - negative;
  uint32_t magnitude;
  if (count - 1 > 7 - negative || !word_digits(word, count, &magnitude)) return 0;
  uint32_t mask = 0u - negative;
  count_number((int32_t)((magnitude ^ mask) - mask));
  return 1;
}

/* Counts the usual lines from `position` whose LF lies in a received 16-byte chunk; stops before
   the first other line, or where no whole chunk is left. */
static void scan_lines(void) {
  const __m128i line_feed = _mm_set1_epi8('\n');
  size_t start = position;
  size_t chunk = start & ~(size_t)15;
  unsigned skipped = (unsigned)(start - chunk);
  for (; chunk + 16 <= filled; chunk += 16, skipped = 0) {
    const __m128i bytes = _mm_load_si128((const __m128i*)(input + chunk));
    unsigned ends = (unsigned)_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, line_feed));
    ends &= ~0u << skipped;
    for (; ends != 0; ends &= ends - 1) {
      size_t lf = chunk + (size_t)__builtin_ctz(ends);
      if (!usual_line(start, lf)) {
        position = start;
        return;
      }
      start = lf + 1;
    }
  }
  position = start;
}

static void read_numbers(void) {
  input_handle = open("f", O_RDONLY);
  if (input_handle < 0) fail(errno == ENOENT ? 2 : 5, "f cannot be opened");
  /* The usual lines in bulk; then one line of any form by the file's outer and inner tests, as
     number_copy makes them: an empty line, a number with blanks before it or text after it, a
     line that the buffer's end cuts, the end of the file. */
  for (;;) {
    if (!input_ended && filled - position < read_size / 2) refill();
    scan_lines();
    int c = peek();
    if (c == end_of_file || c == 26) break;
    if (c == '\r' || c == '\n') {
      read_line_end();
      continue;
    }
    count_number(read_integer());
    read_line_end();
  }
  close(input_handle);
}

static char output[write_size];
static size_t output_end;
static int output_handle;

static void hand_over(void) {
  size_t done = 0;
  while (done < output_end) {
    ssize_t put = write(output_handle, output + done, output_end - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) fail(101, "g could not be written");
    done += (size_t)put;
  }
  output_end = 0;
}

/* Walks the sorted numbers upward through the counts: the value it stands at, how many of it are
   left to give, and its line ("-123" CR LF) as the bytes of a word. */
struct cursor {
  int32_t value;
  uint64_t left;
  uint64_t line;
  size_t length;
};

static void format(struct cursor* cursor) {
  char text[16];
  size_t n = sizeof text;
  text[--n] = '\n';
  text[--n] = '\r';
  uint32_t magnitude = cursor->value < 0 ? 0u - (uint32_t)cursor->value : (uint32_t)cursor->value;
  do {
    text[--n] = (char)('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (cursor->value < 0) text[--n] = '-';
  cursor->length = sizeof text - n;
  memcpy(&cursor->line, text + n, 8);
}

/* Moves on to the next value that has numbers left, when the current one has none. */
static void ensure_left(struct cursor* cursor) {
  if (cursor->left != 0) return;
  do {
    ++cursor->value;
  } while (count_of(cursor->value) == 0);
  cursor->left = count_of(cursor->value);
  format(cursor);
}

/* Passes over `numbers` numbers. */
static void pass(struct cursor* cursor, uint64_t numbers) {
  while (numbers > 0) {
    ensure_left(cursor);
    uint64_t taken = numbers < cursor->left ? numbers : cursor->left;
    cursor->left -= taken;
    numbers -= taken;
  }
}

static void put_line(const struct cursor* cursor) {
  if (output_end + 16 > write_size) hand_over();
  memcpy(output + output_end, &cursor->line, 8);
  output_end += cursor->length;
}

static void write_numbers(void) {
  output_handle = open("g", O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (output_handle < 0) fail(errno == ENOENT ? 3 : 5, "g cannot be created");
  uint64_t half = count / 2;
  struct cursor lower = {-32769, 0, 0, 0}, upper = {-32769, 0, 0, 0};
  pass(&upper, half);
  /* Runs of equal pairs: the two lines as one 16-byte store each. */
  for (uint64_t pairs = half; pairs > 0;) {
    ensure_left(&lower);
    ensure_left(&upper);
    uint64_t run = lower.left < upper.left ? lower.left : upper.left;
    if (run > pairs) run = pairs;
    char both[24];
    memcpy(both, &lower.line, 8);
    memcpy(both + lower.length, &upper.line, 8);
    const __m128i pair = _mm_loadu_si128((const __m128i*)both);
    const size_t length = lower.length + upper.length;
    for (uint64_t i = 0; i < run; ++i) {
      if (output_end + 16 > write_size) hand_over();
      _mm_storeu_si128((__m128i*)(output + output_end), pair);
      output_end += length;
    }
    lower.left -= run;
    upper.left -= run;
    pairs -= run;
  }
  if (count % 2 == 1) {
    ensure_left(&upper);
    put_line(&upper);
  }
  /* No line end after the last number. */
  if (output_end >= 2) output_end -= 2;
  hand_over();
  if (close(output_handle) != 0) fail(101, "g could not be written");
}

int main(void) {
  read_numbers();
  write_numbers();
  static const char done[] = "Copying complete.\r\n";
  if (write(1, done, sizeof done - 1) != (ssize_t)(sizeof done - 1)) return 101;
  /* Waits for Enter: reads until a line end or the end of input. */
  char line[256];
  for (;;) {
    ssize_t got = read(0, line, sizeof line);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || memchr(line, '\n', (size_t)got) || memchr(line, '\r', (size_t)got)) break;
  }
  return 0;
}
