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

   How: 256 KiB reads; lines of the usual form ("-123" and a line end) parsed in place, anything
   else through a general reader; the 16-bit values counted, not compared; each distinct value
   formatted once per half; 64 KiB writes. */
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { read_size = 256 * 1024, margin = 16, write_size = 64 * 1024, end_of_file = -1 };

static char input[read_size + margin];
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

/* A line of the usual form at `position`: the number counted and the line passed; false for
   anything else, which the general reader then takes. Up to 8 digits at once: the eight bytes
   after the sign, less '0', are digits while below 10; the first that is not ends them, and the
   digits are then combined in pairs, fours and eights. */
static int usual_line(void) {
  const char* p = input + position;
  int negative = *p == '-';
  p += negative;
  uint64_t word;
  memcpy(&word, p, 8);
  uint64_t values = word - 0x3030303030303030u;
  uint64_t not_digits = ((values + 0x7676767676767676u) | values) & 0x8080808080808080u;
  if (not_digits == 0) return 0; /* 8 digits or more */
  int digits = __builtin_ctzll(not_digits) / 8;
  if (digits == 0) return 0;
  values <<= 64 - 8 * digits;
  values = (values * 10 + (values >> 8)) & 0x00FF00FF00FF00FFu;
  values = (values * ((100ull << 16) + 1) >> 16) & 0x0000FFFF0000FFFFu;
  uint32_t magnitude = (uint32_t)((values * ((10000ull << 32) + 1)) >> 32);
  p += digits;
  if (*p == '\n') {
    ++p;
  } else if (*p == '\r') {
    p += 1 + (p[1] == '\n');
  } else {
    return 0;
  }
  count_number((int32_t)(negative ? 0 - magnitude : magnitude));
  position = (size_t)(p - input);
  return 1;
}

static void read_numbers(void) {
  input_handle = open("f", O_RDONLY);
  if (input_handle < 0) fail(errno == ENOENT ? 2 : 5, "f cannot be opened");
  /* The file's outer and inner tests, as number_copy makes them. */
  for (;;) {
    if (filled - position < margin) refill();
    while (filled - position >= margin && usual_line()) {
    }
    int c = peek();
    if (c == end_of_file || c == 26) break;
    if (c == '\r' || c == '\n') {
      read_line_end();
      continue;
    }
    if (filled - position >= margin && usual_line()) continue;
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

/* Walks the sorted numbers upward through the counts, with the text of the value it stands at. */
struct cursor {
  int32_t value;
  uint64_t given;
  char text[8];
  size_t length;
};

static void format(struct cursor* cursor) {
  char digits[8];
  size_t n = 0;
  uint32_t magnitude = cursor->value < 0 ? (uint32_t)-cursor->value : (uint32_t)cursor->value;
  do {
    digits[n++] = (char)('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  size_t length = 0;
  if (cursor->value < 0) cursor->text[length++] = '-';
  while (n > 0) cursor->text[length++] = digits[--n];
  cursor->length = length;
}

static void next_number(struct cursor* cursor) {
  if (cursor->given == count_of(cursor->value)) {
    do {
      ++cursor->value;
    } while (count_of(cursor->value) == 0);
    cursor->given = 0;
    format(cursor);
  }
  ++cursor->given;
}

static void put_number(const struct cursor* cursor, int line_end) {
  if (output_end + 16 > write_size) hand_over();
  memcpy(output + output_end, cursor->text, 8);
  output_end += cursor->length;
  if (line_end) {
    output[output_end++] = '\r';
    output[output_end++] = '\n';
  }
}

static void write_numbers(void) {
  output_handle = open("g", O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (output_handle < 0) fail(errno == ENOENT ? 3 : 5, "g cannot be created");
  uint64_t half = count / 2;
  struct cursor lower = {-32768, 0, {0}, 0}, upper = {-32768, 0, {0}, 0};
  format(&lower);
  format(&upper);
  for (uint64_t i = 1; i <= half; ++i) next_number(&upper);
  for (uint64_t i = 1; i <= half; ++i) {
    next_number(&lower);
    put_number(&lower, 1);
    next_number(&upper);
    put_number(&upper, i + half != count);
  }
  if (count % 2 == 1) {
    next_number(&upper);
    put_number(&upper, 0);
  }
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
