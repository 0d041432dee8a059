/*
 * Turns PC colours and PC character bytes into what a terminal takes: `select_colours` gives an
 * escape sequence, `append_text` gives UTF-8, or ASCII mixed with line-drawing letters. Nothing is
 * kept between calls. Each `append_text` therefore counts on the ASCII set being selected at its
 * start and leaves it so at its end.
 */
#include "terminal_output.hpp"

#include <array>
#include <cstdint>

namespace text_screen::terminal_output {

namespace {

// The PC palette runs blue, green, cyan, red where ANSI runs red, green, yellow, blue.
constexpr std::array<int, 8> ansi_colour = {0, 4, 2, 6, 1, 5, 3, 7};

// The PC character set: the shapes of the bytes 0 to 31 and 127 to 255.
constexpr char32_t low_shapes[] = U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
constexpr char32_t high_shapes[] =
    U"⌂ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    U"└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
// The extra 1 is the literal's closing null. A shape dropped or added by an edit stops the build
// instead of shifting those behind it.
static_assert(sizeof low_shapes / sizeof(char32_t) == 32 + 1);
static_assert(sizeof high_shapes / sizeof(char32_t) == 129 + 1);

void append_utf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    // Three bytes are enough, as no shape in the tables lies above U+FFFF: byte 196 is U+2500 and
    // becomes E2 94 80.
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The single lines of the PC set in the DEC special graphics set.
char line_drawing_letter(std::uint8_t byte) {
  switch (byte) {
    case 179:
      return 'x';
    case 180:
      return 'u';
    case 191:
      return 'k';
    case 192:
      return 'm';
    case 193:
      return 'v';
    case 194:
      return 'w';
    case 195:
      return 't';
    case 196:
      return 'q';
    case 197:
      return 'n';
    case 217:
      return 'j';
    case 218:
      return 'l';
    default:
      return 0;
  }
}

}  // namespace

std::string select_colours(Colours colours) {
  if (colours.terminal_default) return "\x1b[0m";
  const int foreground = colours.attribute & 0x0F;
  const int background = colours.attribute >> 4;
  // Attribute 0x1E has foreground 14 and background 1, so the codes are 90 + 3 and 40 + 4: ESC
  // [0;93;44m.
  const int foreground_code = (foreground < 8 ? 30 : 90) + ansi_colour[foreground & 7];
  const int background_code = (background < 8 ? 40 : 100) + ansi_colour[background & 7];
  return "\x1b[0;" + std::to_string(foreground_code) + ";" + std::to_string(background_code) + "m";
}

void append_text(std::string& out, std::string_view pc_text, Charset charset) {
  bool in_line_drawing = false;
  for (const char byte_char : pc_text) {
    const auto byte = static_cast<std::uint8_t>(byte_char);
    const bool printable_ascii = byte >= 32 && byte < 127;
    if (charset == Charset::utf8) {
      if (printable_ascii) {
        out += byte_char;
      } else {
        append_utf8(out, byte < 32 ? low_shapes[byte] : high_shapes[byte - 127]);
      }
      continue;
    }
    const char letter = line_drawing_letter(byte);
    // The set is switched only where it changes: bytes 196, 196 and 'A' give ESC (0, q, q, ESC (B,
    // A.
    if (letter != 0 && !in_line_drawing) out += "\x1b(0";
    if (letter == 0 && in_line_drawing) out += "\x1b(B";
    in_line_drawing = letter != 0;
    out += letter != 0 ? letter : printable_ascii ? byte_char : '?';
  }
  // Without this, letters written after a text ending in a line would show as lines too.
  if (in_line_drawing) out += "\x1b(B";
}

}  // namespace text_screen::terminal_output
