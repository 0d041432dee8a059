#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>

#include "console_support/output.hpp"
#include "console_support/statements.hpp"
#include "memory_file.hpp"

using namespace console_support;

namespace {

class OutputTest : public ::testing::Test {
 protected:
  void SetUp() override { io_result = 0; }
  void TearDown() override { io_result = 0; }
  memory_file::Output out;
};

struct RealCase {
  double value;
  int width;
  int decimals;
  const char* text;
};

// fixed(12.5, 5, 2) gives "12.50".
void PrintTo(const RealCase& c, std::ostream* out) {
  *out << "fixed(" << c.value << ", " << c.width << ", " << c.decimals << ") gives "
       << ::testing::PrintToString(std::string(c.text));
}

class RealText : public ::testing::TestWithParam<RealCase> {};

TEST_P(RealText, WritesTheFieldExactly) {
  io_result = 0;
  memory_file::Output out;
  const auto& c = GetParam();
  write_real(*out.file, c.value, c.width, c.decimals);
  EXPECT_EQ(out.text(), c.text) << "value " << c.value;
}

INSTANTIATE_TEST_SUITE_P(
    WorkedExamplesAndEdges, RealText,
    ::testing::Values(
        RealCase{12.5, 5, 2, "12.50"}, RealCase{7, 5, 2, " 7.00"}, RealCase{0, 5, 2, " 0.00"},
        RealCase{0.5, 5, 2, " 0.50"}, RealCase{-12.5, 5, 2, "-12.50"},
        RealCase{0.006, 5, 2, " 0.01"}, RealCase{0.004, 5, 2, " 0.00"},
        RealCase{9.999, 5, 2, "10.00"}, RealCase{987.654, 5, 2, "987.65"},
        RealCase{1e40, 5, 2, " 1.000000000000000E+040"}, RealCase{4.5, 2, 1, "4.5"},
        RealCase{5, 2, 1, "5.0"}, RealCase{4.25, 2, 1, "4.3"},
        RealCase{4.333333333333333, 2, 1, "4.3"}, RealCase{3.95, 2, 1, "4.0"},
        // Halfway values: p = 2 follows the fraction, p = 0 and 1 go up.
        RealCase{0.125, 5, 2, " 0.12"}, RealCase{0.375, 5, 2, " 0.37"},
        RealCase{0.625, 5, 2, " 0.63"}, RealCase{0.875, 5, 2, " 0.88"},
        RealCase{1.125, 5, 2, " 1.12"}, RealCase{4.75, 2, 1, "4.8"}, RealCase{2.5, 0, 0, "3"},
        // The exact stored value decides: 2.675 is below, 99.995 above the halfway point.
        RealCase{2.675, 5, 2, " 2.67"}, RealCase{99.995, 5, 2, "100.00"},
        // The sign bit is kept when every digit is zero; positive zero has no sign.
        RealCase{-0.001, 5, 2, "-0.00"}, RealCase{-0.0, 5, 2, "-0.00"}, RealCase{-7, 0, 2, "-7.00"},
        RealCase{123.456, 0, 0, "123"}, RealCase{0.5, 0, -3, "1"},
        // At most 16 significant digits; the other places are written as 0.
        RealCase{1234567890123.456, 0, 5, "1234567890123.45600"},
        RealCase{0.1, 0, 20, "0.1000000000000000"},
        // 17 and 18 integer digits are cut, 19 and more rounded on the 17th digit.
        RealCase{12345678901234567.0, 0, 1, "12345678901234560.0"},
        RealCase{1234567890123456789.0, 0, 0, "1234567890123457000"},
        RealCase{1e35, 5, 2, "100000000000000000000000000000000000.00"},
        RealCase{1e36, 5, 2, " 1.000000000000000E+036"},
        RealCase{-1.5e300, 0, 2, "-1.500000000000000E+300"},
        RealCase{std::numeric_limits<double>::max(), 0, 0, " 1.797693134862316E+308"},
        RealCase{std::numeric_limits<double>::infinity(), 5, 2, "  Inf"},
        RealCase{-std::numeric_limits<double>::infinity(), 0, 2, "-Inf"},
        RealCase{std::numeric_limits<double>::quiet_NaN(), 0, 2, "NaN"}));

TEST_F(OutputTest, FieldRuleForEveryKindOfItem) {
  write_string(*out.file, "abc", 5);
  write_string(*out.file, "abcdef", 3);
  write_string(*out.file, "x", -4);
  write_char(*out.file, 'c', 3);
  write_char(*out.file, 'd', 0);
  write_integer(*out.file, 42, 4);
  write_integer(*out.file, 12345, 2);
  EXPECT_EQ(out.text(), "  abcabcdefx  cd  4212345");
}

// In a statement, field(value, width) gives text, a char and an integer the same field rule.
TEST_F(OutputTest, StatementFieldsOfEveryKind) {
  const BoundedString<10> name = "Ann";
  const std::string text = "string";
  const std::string_view view = "view";
  const std::int16_t count = -32768;
  write_line(*out.file, "[", field(name, 5), "|", field(text, 3), "|", field(view, 0), "|",
             field("abc", -2), "]");
  write_line(*out.file, "[", field('c', 3), "|", field('d', 1), "|", field(count, 8), "|",
             field(std::int32_t{42}, 1), "|", fixed(1.5, 6, 1), "]");
  write(*out.file, text, view, name, ' ', count);
  EXPECT_EQ(out.sink.bytes,
            "[  Ann|string|view|abc]\r\n"
            "[  c|d|  -32768|42|   1.5]\r\n"
            "stringviewAnn -32768");
}

TEST_F(OutputTest, IntegersOverTheWholeSignedRange) {
  for (std::int32_t value : {0, -32768, 32767, 2147483647, -2147483647 - 1}) {
    write_integer(*out.file, value, 0);
    write_char(*out.file, ' ', 0);
  }
  EXPECT_EQ(out.text(), "0 -32768 32767 2147483647 -2147483648 ");
}

TEST_F(OutputTest, IntegersAtEveryDigitCountBoundary) {
  std::string expected;
  for (std::int64_t power = 1; power <= 1'000'000'000; power *= 10) {
    for (std::int64_t value : {power - 1, power, -(power - 1), -power}) {
      write_integer(*out.file, static_cast<std::int32_t>(value), 0);
      write_char(*out.file, ' ', 0);
      expected += std::to_string(value) + " ";
    }
  }
  EXPECT_EQ(out.text(), expected);
}

// The values the programs hold, every one of them.
TEST_F(OutputTest, EverySixteenBitValue) {
  memory_file::Output disk(false);
  std::string expected;
  for (std::int32_t value = -32768; value <= 32767; ++value) {
    write_integer(*disk.file, value, 0);
    write_char(*disk.file, ' ', 0);
    expected += std::to_string(value) + " ";
  }
  EXPECT_EQ(disk.text(), expected);
}

// Every digit count and sign, in fields and bare, while the buffer fills and is handed over
// many times: the digits are written the same wherever the buffer's end falls.
TEST_F(OutputTest, IntegersInFieldsAndAcrossTheBufferEnd) {
  memory_file::Output disk(false);
  std::string expected;
  std::uint32_t seed = 1;
  for (int i = 0; i < 40000; ++i) {
    seed = seed * 1664525 + 1013904223;
    const auto value = static_cast<std::int32_t>(seed) >> (seed % 31);
    const std::int32_t width = i % 3 == 0 ? static_cast<std::int32_t>(seed % 14) : 0;
    write_integer(*disk.file, value, width);
    char text[32];
    std::snprintf(text, sizeof text, "%*d", width, value);
    expected += text;
  }
  EXPECT_GT(expected.size(), 3 * text_buffer_capacity);
  EXPECT_EQ(disk.text(), expected);
}

// A line of one integer in one call, and the statement that writes it in place in the buffer,
// write what write_integer and write_line_end write, also where the buffer's end falls inside
// it, and an interactive file hands it over at once. Values of every size, and every other one
// from a few hundred 16-bit values, each written many times, so that recent lines are taken
// and replaced, entries shared by several values among them.
TEST_F(OutputTest, LineOfOneIntegerInOneCallIsTheIntegerThenTheLineEnd) {
  memory_file::Output disk(false), in_place(false), interactive(true);
  std::string expected;
  std::uint32_t seed = 7;
  for (int i = 0; i < 30000; ++i) {
    seed = seed * 1664525 + 1013904223;
    const auto value = i % 2 == 0 ? static_cast<std::int32_t>(seed) >> (seed % 31)
                                  : static_cast<std::int32_t>((seed >> 16) % 300) * 219 - 32768;
    write_integer_line(*disk.file, value);
    items::write_integer_line_in_place(*in_place.file, value);
    expected += std::to_string(value) + "\r\n";
  }
  EXPECT_GT(expected.size(), 3 * text_buffer_capacity);
  EXPECT_EQ(disk.text(), expected);
  EXPECT_EQ(in_place.text(), expected);

  items::write_integer_line_in_place(*interactive.file, -32768);
  EXPECT_EQ(interactive.sink.bytes, "-32768\r\n");

  write_integer_line(*out.file, -2147483647 - 1);
  EXPECT_EQ(out.sink.bytes, "-2147483648\r\n");
}

TEST_F(OutputTest, LineOfOneIntegerInOneCallFailsAsTheTwoCallsDo) {
  io_result = 106;
  write_integer_line(*out.file, 5);
  EXPECT_EQ(out.text(), "");
  EXPECT_EQ(io_result, 106);
  for (const auto mode : {FileMode::closed, FileMode::input}) {
    io_result = 0;
    out.file->mode = mode;
    write_integer_line(*out.file, 5);
    EXPECT_EQ(io_result, mode == FileMode::closed ? 103 : 105);
  }
}

TEST_F(OutputTest, InteractiveFileHandsOverAtTheEndOfEveryStatement) {
  write_string(*out.file, "prompt: ", 0);
  EXPECT_EQ(out.sink.bytes, "");
  end_write(*out.file);
  EXPECT_EQ(out.sink.bytes, "prompt: ");
  write_string(*out.file, "line", 0);
  write_line_end(*out.file);
  EXPECT_EQ(out.sink.bytes, "prompt: line\r\n");
}

TEST_F(OutputTest, FileThatIsNotInteractiveKeepsItsBufferUntilFull) {
  memory_file::Output disk(false);
  write_string(*disk.file, "12", 0);
  write_line_end(*disk.file);
  end_write(*disk.file);
  EXPECT_EQ(disk.sink.bytes, "");
  const std::string long_text(text_buffer_capacity + 10, 'x');
  write_string(*disk.file, long_text, 0);
  EXPECT_EQ(disk.sink.bytes.size(), text_buffer_capacity);
  EXPECT_EQ(disk.text(), "12\r\n" + long_text);
}

TEST_F(OutputTest, PendingErrorStopsWritesButEndWriteStillHandsOver) {
  write_string(*out.file, "before", 0);
  io_result = 106;
  write_string(*out.file, "after", 0);
  write_integer(*out.file, 1, 0);
  write_line_end(*out.file);
  EXPECT_EQ(out.sink.bytes, "");
  end_write(*out.file);
  EXPECT_EQ(out.sink.bytes, "before");
  EXPECT_EQ(io_result, 106);
}

TEST_F(OutputTest, WrongModeGivesItsCode) {
  out.file->mode = FileMode::closed;
  write_string(*out.file, "x", 0);
  EXPECT_EQ(io_result, 103);
  io_result = 0;
  out.file->mode = FileMode::input;
  write_line_end(*out.file);
  EXPECT_EQ(io_result, 105);
}

bool refuse(void*, const char*, std::size_t) {
  return false;
}

TEST_F(OutputTest, RefusedHandOverGives101AndEmptiesTheBuffer) {
  Transfer refusing{nullptr, &refuse, nullptr};
  out.file->transfer = &refusing;
  write_string(*out.file, "lost", 0);
  write_line_end(*out.file);
  EXPECT_EQ(io_result, 101);
  EXPECT_EQ(out.file->end, 0u);
}

}  // namespace
