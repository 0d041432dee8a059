/*
 * Feeds raw terminal bytes to the key decoder and compares the PC keys that come out, then checks
 * the output direction, where PC colour attributes and PC text become terminal sequences. The
 * table-driven key cases go through keys_of, which calls take piece by piece and then time_out,
 * and describe turns both the result and the expectation into text for comparing. Tests about
 * waiting, cursor reports and speed drive a Decoder directly, because they depend on when time_out
 * or expect_cursor_report is called. No decoder outlives its case, so no state passes from one
 * input to the next.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "terminal_keys.hpp"
#include "terminal_output.hpp"

namespace {

using text_screen::PcKey;
using text_screen::terminal_keys::Decoder;
using text_screen::terminal_keys::Event;

// A key carries either a character or a scan code and leaves the other at 0. Code 0 is no usable
// character here, because describe would print it as a scan code.
constexpr PcKey character(std::uint8_t code) {
  return {code, 0};
}
constexpr PcKey scan(std::uint8_t code) {
  return {0, code};
}

// Keeps the order of the keys and drops events of other kinds, so a cursor report never shows up
// in a key comparison and has to be checked separately.
std::vector<PcKey> keys(const std::vector<Event>& events) {
  std::vector<PcKey> result;
  for (const Event& event : events) {
    if (event.kind == Event::Kind::key) result.push_back(event.key);
  }
  return result;
}

// The keys of the input as the keyboard loop gets them when the bytes come in pieces of
// `piece` bytes, and then nothing more: the wait for the rest of a sequence runs out.
std::vector<PcKey> keys_of(std::string_view input, std::size_t piece = std::string_view::npos) {
  Decoder decoder;
  std::vector<Event> events;
  // With the default piece of npos the first pass hands over the whole input and the addition puts
  // `at` at npos, which ends the loop. With piece 1 each byte gets its own take. A piece of 0
  // would never advance, and an empty input makes no call to take.
  for (std::size_t at = 0; at < input.size(); at += piece)
    decoder.take(input.substr(at, piece), events);
  // A lone ESC could still be the start of a sequence, so it becomes character 27 only here.
  // Without this call the inputs that end in the middle of a sequence would leave their last key
  // undecided.
  decoder.time_out(events);
  // After the timeout nothing may be held back, whether the rest was turned into keys or dropped.
  EXPECT_FALSE(decoder.pending());
  return keys(events);
}

// Comparing text gives a readable failure message and needs no equality operator on PcKey. Esc
// followed by Down reads "char 27; scan 80; ", and no keys at all give an empty string.
std::string describe(const std::vector<PcKey>& keys) {
  std::string text;
  for (const PcKey& key : keys) {
    // A nonzero character wins, so a scan code set alongside it would not appear in the text and
    // would escape the comparison.
    text += key.character != 0 ? "char " + std::to_string(key.character)
                               : "scan " + std::to_string(key.scan);
    text += "; ";
  }
  return text;
}

// One input with the keys it must give. The name becomes part of the GoogleTest test name, so it
// has to be unique within its suite and made of letters, digits and underscores.
struct KeyCase {
  const char* name;
  // A std::string with an explicit length can hold a NUL byte, which would end a plain literal.
  // Some literals are split after \x1b because a hex escape swallows the hex digits that follow:
  // "\x1bf" would be read as one oversized escape, not as ESC and f.
  std::string input;
  // Left empty when the input must give no key at all.
  std::vector<PcKey> keys;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the short name in place
// of the raw escape bytes.
void PrintTo(const KeyCase& c, std::ostream* out) {
  *out << c.name;
}

std::string case_name(const testing::TestParamInfo<KeyCase>& info) {
  return info.param.name;
}

// Adds nothing to the GoogleTest base; it only ties the parameter type to the suite name that the
// key tables below instantiate.
class KeyDecoding : public testing::TestWithParam<KeyCase> {};

// Whether the bytes come in one read or one by one, the keys are the same.
TEST_P(KeyDecoding, GivesThePcKeysHoweverTheBytesAreSplit) {
  EXPECT_EQ(describe(keys_of(GetParam().input)), describe(GetParam().keys)) << "in one read";
  // One byte at a time puts a break at every possible point of a sequence, so the decoder must
  // carry its state from one take to the next. No timeout falls between the bytes, so a slow
  // sequence still counts as whole.
  EXPECT_EQ(describe(keys_of(GetParam().input, 1)), describe(GetParam().keys)) << "byte by byte";
}

// The modifier parameter is one more than a bit mask of Shift 1, Alt 2 and Ctrl 4. Up is 72 plain
// or with Shift (2), 152 with Alt (3) and 141 with Ctrl (5). Parameter 6 is 1 + Shift + Ctrl and
// gives 141 as well, so Ctrl outranks Shift. The rxvt forms mark the modifier by a lower-case
// letter or by a final $ or ^ instead of a number.
INSTANTIATE_TEST_SUITE_P(
    Navigation, KeyDecoding,
    testing::Values(
        KeyCase{"arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {scan(72), scan(80), scan(77), scan(75)}},
        KeyCase{"arrows_application_mode",
                "\x1bOA\x1bOB\x1bOC\x1bOD",
                {scan(72), scan(80), scan(77), scan(75)}},
        KeyCase{"shift_arrows",
                "\x1b[1;2A\x1b[1;2B\x1b[1;2C\x1b[1;2D",
                {scan(72), scan(80), scan(77), scan(75)}},
        KeyCase{"ctrl_arrows",
                "\x1b[1;5A\x1b[1;5B\x1b[1;5C\x1b[1;5D",
                {scan(141), scan(145), scan(116), scan(115)}},
        KeyCase{"alt_arrows",
                "\x1b[1;3A\x1b[1;3B\x1b[1;3C\x1b[1;3D",
                {scan(152), scan(160), scan(157), scan(155)}},
        KeyCase{"ctrl_shift_is_ctrl", "\x1b[1;6A", {scan(141)}},
        KeyCase{"rxvt_shift_and_ctrl",
                "\x1b[a\x1bOd\x1b[7$\x1b[8^",
                {scan(72), scan(115), scan(71), scan(117)}},
        KeyCase{"home_end",
                "\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
                {scan(71), scan(79), scan(71), scan(79), scan(71), scan(79), scan(71), scan(79)}},
        KeyCase{"home_end_modified",
                "\x1b[1;2H\x1b[1;5H\x1b[1;3F\x1b[4;5~",
                {scan(71), scan(119), scan(159), scan(117)}},
        KeyCase{"editing_keys",
                "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
                {scan(82), scan(83), scan(73), scan(81)}},
        KeyCase{"editing_keys_modified",
                "\x1b[3;2~\x1b[3;5~\x1b[5;5~\x1b[6;3~\x1b[2;3~",
                {scan(83), scan(147), scan(132), scan(161), scan(162)}}),
    case_name);

// For F1 to F10 the modified codes lie at fixed distances: F1 is 59, with Shift 84 (+25), Ctrl 94
// (+35) and Alt 104 (+45), and F10 goes from 68 to 93, 103 and 113. F12 does not follow this: 134
// becomes 136, 138 and 140. The terminal's numbers have gaps too, 15 then 17 and 21 then 23, so no
// single offset maps them to scan codes.
INSTANTIATE_TEST_SUITE_P(
    FunctionKeys, KeyDecoding,
    testing::Values(
        KeyCase{"f1_to_f4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {scan(59), scan(60), scan(61), scan(62)}},
        KeyCase{"f1_modified",
                "\x1b[1;2P\x1b[1;5P\x1b[1;3P\x1bO2P",
                {scan(84), scan(94), scan(104), scan(84)}},
        KeyCase{"f5_to_f12",
                "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
                {scan(63), scan(64), scan(65), scan(66), scan(67), scan(68), scan(133), scan(134)}},
        KeyCase{
            "f12_modified", "\x1b[24;2~\x1b[24;5~\x1b[24;3~", {scan(136), scan(138), scan(140)}},
        KeyCase{"f10_modified", "\x1b[21;2~\x1b[21;5~\x1b[21;3~", {scan(93), scan(103), scan(113)}},
        KeyCase{"vt220_and_linux_console",
                "\x1b[11~\x1b[14~\x1b[[A\x1b[[E",
                {scan(59), scan(62), scan(59), scan(63)}}),
    case_name);

// The two backspace bytes cross over: 0x7f, which terminals commonly send for Backspace, gives the
// PC's 8, and 0x08 gives 127. The NUL byte cannot be a character key, since 0 marks a scan code,
// and so comes out as scan code 3.
INSTANTIATE_TEST_SUITE_P(
    CharacterKeys, KeyDecoding,
    testing::Values(KeyCase{"letters_digits_tab",
                            "aZ5\t ",
                            {character('a'), character('Z'), character('5'), character('\t'),
                             character(' ')}},
                    KeyCase{"enter_and_keypad_enter", "\r\x1bOM", {character(13), character(13)}},
                    KeyCase{"backspace", "\x7f\x08", {character(8), character(127)}},
                    KeyCase{"shift_tab", "\x1b[Z", {scan(15)}},
                    KeyCase{"ctrl_space", std::string("\0", 1), {scan(3)}},
                    KeyCase{"ctrl_z_is_a_key", "\x1a", {character(26)}},
                    KeyCase{"high_byte", "\xe9", {character(0xe9)}}),
    case_name);

// Alt with a key of the main block gives the key's scan code, Shift or not.
INSTANTIATE_TEST_SUITE_P(
    AltKeys, KeyDecoding,
    testing::Values(KeyCase{"letters",
                            "\x1b"
                            "f\x1bQ\x1bm",
                            {scan(33), scan(16), scan(50)}},
                    KeyCase{"digit_row",
                            "\x1b"
                            "1\x1b"
                            "5\x1b"
                            "0\x1b-\x1b=",
                            {scan(120), scan(124), scan(129), scan(130), scan(131)}},
                    KeyCase{"punctuation",
                            "\x1b.\x1b,\x1b/\x1b;\x1b'\x1b`\x1b\\",
                            {scan(52), scan(51), scan(53), scan(39), scan(40), scan(41), scan(43)}},
                    KeyCase{"brackets_and_o_alone", "\x1b]\x1b[", {scan(27), scan(26)}},
                    KeyCase{"o_and_p_alone", "\x1bO", {scan(24)}},
                    KeyCase{"p_before_a_key", "\x1bPx", {scan(25), character('x')}},
                    KeyCase{"backspace_tab", "\x1b\x7f\x1b\t", {scan(14), scan(165)}}),
    case_name);

// Alt with a key the PC has no Alt code for: the bytes go, nothing is typed, and above all it
// is not the Esc key.
INSTANTIATE_TEST_SUITE_P(
    AltWithoutPcCode, KeyDecoding,
    testing::Values(KeyCase{"exclamation", "\x1b!x", {character('x')}},
                    KeyCase{"space", "\x1b x", {character('x')}},
                    KeyCase{"tilde_and_quote", "\x1b~\x1b\"x", {character('x')}},
                    KeyCase{"ctrl_alt_letter", "\x1b\x01x", {character('x')}},
                    KeyCase{"ctrl_alt_space", std::string("\x1b\0x", 3), {character('x')}},
                    KeyCase{"utf8_letter", "\x1b\xc3\xa9x", {character('x')}},
                    KeyCase{"utf8_euro_sign", "\x1b\xe2\x82\xacx", {character('x')}},
                    KeyCase{"latin1_letter", "\x1b\xe9x", {character('x')}},
                    KeyCase{"stray_continuation_byte", "\x1b\x80x", {character('x')}}),
    case_name);

// Esc followed at once by another key's sequence, by Esc, Enter or a line feed: Esc, then that
// key.
INSTANTIATE_TEST_SUITE_P(
    Escape, KeyDecoding,
    testing::Values(
        KeyCase{"lone", "\x1b", {character(27)}},
        KeyCase{"then_esc", "\x1b\x1b", {character(27), character(27)}},
        KeyCase{"then_two_esc", "\x1b\x1b\x1b", {character(27), character(27), character(27)}},
        KeyCase{"then_line_feed", "\x1b\n", {character(27), character(10)}},
        KeyCase{"then_esc_and_enter", "\x1b\x1b\r", {character(27), character(27), character(13)}},
        KeyCase{"then_down", "\x1b\x1b[B", {character(27), scan(80)}},
        KeyCase{"then_down_application_mode", "\x1b\x1bOB", {character(27), scan(80)}},
        KeyCase{"then_ctrl_up", "\x1b\x1b[1;5A", {character(27), scan(141)}},
        KeyCase{"then_alt_letter",
                "\x1b\x1b"
                "f",
                {character(27), scan(33)}},
        KeyCase{"then_enter", "\x1b\r", {character(27), character(13)}},
        KeyCase{"then_a_report", "\x1b\x1b[<0;3;4M", {character(27)}},
        KeyCase{"after_a_key", "\x1b[B\x1b", {scan(80), character(27)}}),
    case_name);

// What terminals send that is no key is taken whole and gives nothing; the key after it counts.
INSTANTIATE_TEST_SUITE_P(
    Reports, KeyDecoding,
    testing::Values(
        KeyCase{"x10_mouse_click", "\x1b[M !!x", {character('x')}},
        KeyCase{"x10_mouse_far_off", "\x1b[M#\xff\xffx", {character('x')}},
        KeyCase{"x10_mouse_bytes_like_a_key", "\x1b[MA\r\rx", {character('x')}},
        KeyCase{"sgr_mouse_press_and_release", "\x1b[<0;12;5M\x1b[<0;12;5mx", {character('x')}},
        KeyCase{"sgr_mouse_wheel", "\x1b[<64;1;1Mx", {character('x')}},
        KeyCase{"urxvt_mouse", "\x1b[32;12;5Mx", {character('x')}},
        KeyCase{"focus_in_and_out", "\x1b[I\x1b[Ox", {character('x')}},
        KeyCase{"paste_markers",
                "\x1b[200~ab\x1b[201~x",
                {character('a'), character('b'), character('x')}},
        KeyCase{"cursor_position_not_asked_for", "\x1b[12;40Rx", {character('x')}},
        KeyCase{"device_attributes", "\x1b[?62;22c\x1b[>41;354;0cx", {character('x')}},
        KeyCase{"mode_reports", "\x1b[?2004;1$y\x1b[4;2$yx", {character('x')}},
        KeyCase{"window_size", "\x1b[8;25;80tx", {character('x')}},
        KeyCase{"colour_reply_bel", "\x1b]11;rgb:0000/0000/0000\x07x", {character('x')}},
        KeyCase{"colour_reply_st", "\x1b]10;rgb:ffff/ffff/ffff\x1b\\x", {character('x')}},
        KeyCase{"device_strings", "\x1bP>|xterm(379)\x1b\\\x1bP1$r0m\x1b\\x", {character('x')}},
        KeyCase{"unknown_key", "\x1b[99~\x1b[1;5Xx", {character('x')}},
        KeyCase{"sequence_cut_short_by_enter", "\x1b[1;\rx", {character(13), character('x')}},
        KeyCase{"sequence_cut_short_by_escape", "\x1b[1;\x1b[Bx", {scan(80), character('x')}},
        KeyCase{"cut_short_at_the_end", "\x1b[1;", {}},
        KeyCase{"unfinished_report_at_the_end", "\x1b]11;rgb", {}}),
    case_name);

// Numbers of any length count up to a bound and no further.
INSTANTIATE_TEST_SUITE_P(
    HugeNumbers, KeyDecoding,
    testing::Values(KeyCase{"key_number", "\x1b[99999999999999999999~x", {character('x')}},
                    KeyCase{"modifier", "\x1b[1;99999999999999999999Ax", {character('x')}},
                    KeyCase{"many_parameters",
                            "\x1b[1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1Ax",
                            {character('x')}},
                    KeyCase{"separators_only",
                            std::string("\x1b[") + std::string(100000, ';') + "Ax",
                            {character('x')}}),
    case_name);

// Once the wait has run out, what came is decided as it stands: a sequence broken by the wait
// is not put together again.
TEST(KeyDecoding, TheWaitDecidesAnUnfinishedSequence) {
  struct Case {
    std::vector<std::string> reads;  // the wait runs out after each
    std::vector<PcKey> keys;
  };
  // In the first case the timeout has already made ESC the Esc key, so "[B" arrives as two typed
  // characters and not as Down. In the third, the unfinished "ESC [ 1 ;" is dropped, and "5A" is
  // typed text. In the fourth, the mouse report had one of its three data bytes when the wait
  // ended, so the later "!!" is not taken as the other two.
  for (const Case& c : {Case{{"\x1b", "[B"}, {character(27), character('['), character('B')}},
                        Case{{"\x1b", "\x1b[B"}, {character(27), scan(80)}},
                        Case{{"\x1b[1;", "5A"}, {character('5'), character('A')}},
                        Case{{"\x1b[M!", "!!x"}, {character('!'), character('!'), character('x')}},
                        Case{{"\x1b]11;", "x"}, {character('x')}}}) {
    Decoder decoder;
    std::vector<Event> events;
    for (const std::string& read : c.reads) {
      decoder.take(read, events);
      // The timeout after each read, and not just after the last, is what breaks the sequence;
      // without it the first case would give Down.
      decoder.time_out(events);
    }
    // The first read serves as the label of a failure, so the list of reads must not be empty.
    EXPECT_EQ(describe(keys(events)), describe(c.keys)) << c.reads.front();
  }
}

// Here time_out is never called, so pending answers for the bytes alone: true while more could
// still belong to the sequence, false once it has ended by itself.
TEST(KeyDecoding, WaitsForTheRestOfASequence) {
  // Each string stops short of an end: "ESC [ M" followed by two bytes lacks the third data byte,
  // and ESC with 0xc3 lacks the second byte of a UTF-8 character. A double ESC waits as well,
  // since the second one may begin a sequence.
  for (const char* start :
       {"\x1b", "\x1b[", "\x1b[1", "\x1b[1;5", "\x1bO", "\x1b[[", "\x1b\x1b", "\x1b\x1b[", "\x1b]",
        "\x1b]11;rgb", "\x1bP", "\x1b[M", "\x1b[M !", "\x1b\xc3", "\x1b[<0;1"}) {
    Decoder decoder;
    std::vector<Event> events;
    decoder.take(start, events);
    // Skips the leading ESC so that the message shows readable characters. Every entry starts with
    // that byte, and for the lone ESC the pointer lands on the terminating NUL.
    EXPECT_TRUE(decoder.pending()) << start + 1;
  }
  // The counterparts of the prefixes above: the mouse report has its three data bytes, and the BEL
  // byte closes the "ESC ]" string. Empty input must not start a wait either.
  for (const char* complete : {"", "x", "\x1b[B", "\x1b[M !!", "\x1b]1;x\x07",
                               "\x1b"
                               "f"}) {
    Decoder decoder;
    std::vector<Event> events;
    decoder.take(complete, events);
    EXPECT_FALSE(decoder.pending()) << complete;
  }
}

// An input that holds exactly one answer to the position query, perhaps with keys before or after
// it.
struct ReportCase {
  const char* name;
  std::string input;
  int row, column;          // of the report
  std::vector<PcKey> keys;  // around it
};

// After the position query the first ESC [ row ; column R is the answer, wherever it stands
// among keys typed ahead, with its numbers bounded.
TEST(CursorReport, IsTakenAsTheAnswerOnceAskedFor) {
  // The case with two identical sequences shows that the request is used up by the first match:
  // the first "ESC [ 1 ; 2 R" is row 1, column 2, and the second is F3 with Shift, scan code 86
  // (61 + 25). The huge numbers stop at 65535 instead of overflowing.
  for (const ReportCase& c : {
           ReportCase{"plain", "\x1b[5;1R", 5, 1, {}},
           ReportCase{"after_keys", "\x1b[B\x1b\x1b[24;80R", 24, 80, {scan(80), character(27)}},
           ReportCase{"before_keys", "\x1b[3;7Rq", 3, 7, {character('q')}},
           ReportCase{"row_1_is_not_shift_f3", "\x1b[1;2R\x1b[1;2R", 1, 2, {scan(86)}},
           ReportCase{"huge", "\x1b[99999999999999999999;1R", 65535, 1, {}},
           ReportCase{"huge_column", "\x1b[2;99999999999999999999R", 2, 65535, {}},
       }) {
    // Adds the case name to failures inside the loop body, which would otherwise all point to the
    // same lines.
    SCOPED_TRACE(c.name);
    Decoder decoder;
    // Must come before take: the same bytes are a key or are ignored when no answer is expected.
    decoder.expect_cursor_report();
    std::vector<Event> events;
    decoder.take(c.input, events);
    int reports = 0;
    for (const Event& event : events) {
      if (event.kind != Event::Kind::cursor_report) continue;
      ++reports;
      EXPECT_EQ(event.row, c.row);
      EXPECT_EQ(event.column, c.column);
    }
    // The row and column are compared only when a report turns up, so without this count a decoder
    // that gave none would pass.
    EXPECT_EQ(reports, 1);
    // No timeout is run first, so the Esc typed ahead of the report must be settled by the
    // sequence that follows it.
    EXPECT_EQ(describe(keys(events)), describe(c.keys));
  }
}

// Once the wait for the answer is over, F3 with a modifier is a key again, not a late answer.
TEST(CursorReport, IsAKeyOnceTheWaitIsOver) {
  Decoder decoder;
  decoder.expect_cursor_report();
  // Takes back the request before any bytes arrive, as when the answer never came.
  decoder.forget_cursor_report();
  std::vector<Event> events;
  decoder.take("\x1b[1;5R\x1b[1;2R", events);
  // Counting the raw events catches a cursor report that keys would filter out unseen.
  EXPECT_EQ(events.size(), 2u);
  // F3 is 61, so modifier 5 (Ctrl) gives 96 and modifier 2 (Shift) gives 86.
  EXPECT_EQ(describe(keys(events)), describe({scan(96), scan(86)}));
}

// Each byte is looked at once: a paste of ESC [ and a megabyte of digits, which no final byte
// ends, is taken whole in time proportional to its length, in reads as the terminal gives them.
TEST(KeyDecoding, TimeGrowsWithTheBytesAndNoFaster) {
  // Returns the seconds spent on one paste and also checks the outcome, so a decoder cannot pass
  // by being fast and wrong.
  const auto decode_paste = [](std::size_t digits) {
    std::string paste = "\x1b[" + std::string(digits, '7');
    // The clock starts after the paste has been built, which keeps the cost of making the string
    // out of the measurement.
    const auto started = std::chrono::steady_clock::now();
    Decoder decoder;
    std::vector<Event> events;
    constexpr std::size_t read_size = 4096;
    // The 100,002 bytes of the small paste take 25 reads; substr shortens the last one. A decoder
    // that went over the held bytes again on each read would show here as quadratic time.
    for (std::size_t at = 0; at < paste.size(); at += read_size) {
      decoder.take(std::string_view(paste).substr(at, read_size), events);
    }
    EXPECT_TRUE(decoder.pending());
    // The ~ finally ends the sequence, whose number fits no key, and the x shows that decoding
    // goes on normally after it.
    decoder.take("~x", events);
    EXPECT_EQ(describe(keys(events)), describe({character('x')}));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  };
  // The fastest of a few runs, so that a busy machine does not count.
  const auto fastest = [&](std::size_t digits) {
    // A starting value in seconds far above what a run takes, so the first result replaces it.
    double best = 1e9;
    for (int run = 0; run < 5; ++run) best = std::min(best, decode_paste(digits));
    return best;
  };
  // The sizes differ by a factor of 16. The limit of 64 times lies four times above linear growth
  // and four times below quadratic growth, which leaves room for timing noise on both sides.
  const double small = fastest(100'000);
  const double large = fastest(1'600'000);
  // Printed before the comparison, so the measured times are in the log whether the test passes or
  // not.
  std::printf("100 kB of digits: %.2f ms, 1.6 MB: %.2f ms (%u hardware threads)\n", small * 1e3,
              large * 1e3, std::thread::hardware_concurrency());
  // Sixteen times the bytes: sixteen times the time when linear, 256 times when quadratic.
  EXPECT_LT(large, 64 * small);
}

using text_screen::Colours;
using text_screen::terminal_output::Charset;

// In the attribute the low four bits choose the foreground and the high four the background. When
// terminal_default is set, the expected sequence is a bare reset that names no colour.
struct ColourCase {
  Colours colours;
  std::string sgr;
};

// The attribute in hexadecimal, as the PC palette is read.
void PrintTo(const ColourCase& c, std::ostream* out) {
  *out << "attribute " << std::hex << std::uppercase << int{c.colours.attribute} << std::dec
       << (c.colours.terminal_default ? " as the terminal's own" : "");
}

class ColourSelection : public testing::TestWithParam<ColourCase> {};

TEST_P(ColourSelection, MapsThePcPaletteOntoTheTerminals) {
  EXPECT_EQ(text_screen::terminal_output::select_colours(GetParam().colours), GetParam().sgr);
}

// The PC counts blue as 1 and red as 4, the terminal the other way round, so those two bits swap.
// 0x1E has foreground 14: bright plus 6 (red and green), which becomes 3 and gives 93; background
// 1 is blue, 4 to the terminal, and gives 44. The top bit means a bright background: 0x9F gives
// 104. The leading 0 clears what an earlier selection left behind.
INSTANTIATE_TEST_SUITE_P(Cases, ColourSelection,
                         testing::Values(ColourCase{{7, true}, "\x1b[0m"},
                                         ColourCase{{7, false}, "\x1b[0;37;40m"},
                                         ColourCase{{112, false}, "\x1b[0;30;47m"},
                                         ColourCase{{0x1E, false}, "\x1b[0;93;44m"},
                                         ColourCase{{0x4C, false}, "\x1b[0;91;41m"},
                                         ColourCase{{0x23, false}, "\x1b[0;36;42m"},
                                         ColourCase{{0x65, false}, "\x1b[0;35;43m"},
                                         ColourCase{{0xF8, false}, "\x1b[0;90;107m"},
                                         ColourCase{{0x9F, false}, "\x1b[0;97;104m"}));

// PC text as single bytes, and the bytes the terminal must receive for it in the given charset.
struct TextCase {
  std::string pc_text;
  Charset charset;
  std::string terminal_text;
};

// PrintToString quotes the text and escapes unprintable bytes, so box-drawing codes do not reach
// the log raw.
void PrintTo(const TextCase& c, std::ostream* out) {
  *out << ::testing::PrintToString(c.pc_text)
       << (c.charset == Charset::utf8 ? " in UTF-8" : " in line drawing");
}

class TextEncoding : public testing::TestWithParam<TextCase> {};

TEST_P(TextEncoding, ShowsThePcCharacters) {
  // append_text adds to the end of the string, so starting empty makes the comparison cover
  // exactly what this call wrote.
  std::string out;
  text_screen::terminal_output::append_text(out, GetParam().pc_text, GetParam().charset);
  EXPECT_EQ(out, GetParam().terminal_text);
}

// Bytes such as 0x01 and 0x7F are drawn as PC symbols and not passed on as control codes. In line
// drawing, "ESC ( 0" opens a run of box characters and "ESC ( B" closes it: the six bytes of the
// first such case share one pair, and in "a│b" the pair encloses only the middle character. What
// that set cannot show becomes one ? per PC byte.
INSTANTIATE_TEST_SUITE_P(Cases, TextEncoding,
                         testing::Values(TextCase{"\xDA\xC4\xBF\xB3\xC0\xD9", Charset::utf8,
                                                  "┌─┐│└┘"},
                                         TextCase{"File  ", Charset::utf8, "File  "},
                                         TextCase{"\x82\xE1\x01\x7F\xFE", Charset::utf8, "éß☺⌂■"},
                                         TextCase{"\xDA\xC4\xBF\xB3\xC0\xD9", Charset::line_drawing,
                                                  "\x1b(0lqkxmj\x1b(B"},
                                         TextCase{"a\xB3"
                                                  "b",
                                                  Charset::line_drawing, "a\x1b(0x\x1b(Bb"},
                                         TextCase{"\x82\x01", Charset::line_drawing, "??"}));

}  // namespace
