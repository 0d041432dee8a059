#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "console_support/disk_file.hpp"
#include "console_support/input.hpp"
#include "console_support/statements.hpp"
#include "input_buffer.hpp"
#include "memory_file.hpp"
#include "number_conversion.hpp"

using namespace console_support;

namespace {

struct IntegerCase {
  const char* token;
  std::optional<std::int32_t> value;
};

// "$1F" gives 31, "12abc" does not convert.
void PrintTo(const IntegerCase& c, std::ostream* out) {
  *out << ::testing::PrintToString(std::string(c.token));
  if (c.value) {
    *out << " gives " << *c.value;
  } else {
    *out << " does not convert";
  }
}

class IntegerConversion : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerConversion, ConvertsTheWholeToken) {
  EXPECT_EQ(convert_integer(GetParam().token), GetParam().value) << GetParam().token;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, IntegerConversion,
    ::testing::Values(
        IntegerCase{"42", 42}, IntegerCase{"+42", 42}, IntegerCase{"-0", 0}, IntegerCase{"007", 7},
        IntegerCase{"$1F", 31}, IntegerCase{"$1f", 31}, IntegerCase{"%101", 5},
        IntegerCase{"-$10", -16}, IntegerCase{"+%1", 1}, IntegerCase{"2147483647", 2147483647},
        IntegerCase{"-2147483648", -2147483647 - 1},
        IntegerCase{"00000000000000000002147483647", 2147483647}, IntegerCase{"$FFFFFFFF", -1},
        IntegerCase{"-$FFFFFFFF", 1}, IntegerCase{"$80000000", -2147483647 - 1},
        IntegerCase{"2147483648", std::nullopt}, IntegerCase{"-2147483649", std::nullopt},
        IntegerCase{"$100000000", std::nullopt}, IntegerCase{"12abc", std::nullopt},
        IntegerCase{"1.5", std::nullopt}, IntegerCase{"1e3", std::nullopt},
        IntegerCase{"", std::nullopt}, IntegerCase{"-", std::nullopt},
        IntegerCase{"$", std::nullopt}, IntegerCase{"%", std::nullopt},
        IntegerCase{"%102", std::nullopt}, IntegerCase{"$G", std::nullopt},
        IntegerCase{"--1", std::nullopt}, IntegerCase{"1-", std::nullopt},
        IntegerCase{"\x1a", std::nullopt}));

// Reading goes a faster way for short decimal tokens inside the buffer: both ways must agree
// with the conversion, whether the token ends in a blank or at the end of input.
TEST_P(IntegerConversion, ReadGivesTheSameValue) {
  for (const char* ending : {"\n", " x", ""}) {
    io_result = 0;
    memory_file::Input in(std::string(GetParam().token) + ending);
    const std::int32_t value = read_integer(*in.file);
    EXPECT_EQ(io_result == 0 ? std::optional(value) : std::nullopt, GetParam().value)
        << GetParam().token;
    if (io_result == 0) {
      EXPECT_EQ(in.rest(), ending);
    }
  }
  io_result = 0;
}

struct RealCase {
  const char* token;
  std::optional<double> value;
};

void PrintTo(const RealCase& c, std::ostream* out) {
  *out << ::testing::PrintToString(std::string(c.token));
  if (c.value) {
    *out << " gives " << *c.value;
  } else {
    *out << " does not convert";
  }
}

class RealConversion : public ::testing::TestWithParam<RealCase> {};

TEST_P(RealConversion, ConvertsTheWholeToken) {
  const RealResult result = convert_real(GetParam().token);
  ASSERT_EQ(result.code, GetParam().value ? 0 : 106) << GetParam().token;
  EXPECT_EQ(result.value, GetParam().value.value_or(0)) << GetParam().token;
  EXPECT_EQ(std::signbit(result.value), std::signbit(GetParam().value.value_or(0)))
      << GetParam().token;
}

INSTANTIATE_TEST_SUITE_P(
    Grammar, RealConversion,
    ::testing::Values(RealCase{"1.5", 1.5}, RealCase{"5.", 5.0}, RealCase{".5", 0.5},
                      RealCase{"-.5", -0.5}, RealCase{"+2", 2.0}, RealCase{"1e3", 1000.0},
                      RealCase{"1E+3", 1000.0}, RealCase{"25e-1", 2.5}, RealCase{"-0", -0.0},
                      RealCase{"0.1", 0.1}, RealCase{"1e-400", 0.0}, RealCase{".", std::nullopt},
                      RealCase{"-", std::nullopt}, RealCase{"1e", std::nullopt},
                      RealCase{"1e+", std::nullopt}, RealCase{"1,5", std::nullopt},
                      RealCase{"1.5.2", std::nullopt}, RealCase{"$10", std::nullopt},
                      RealCase{"Inf", std::nullopt}, RealCase{"NaN", std::nullopt},
                      RealCase{"e5", std::nullopt}, RealCase{"1e5x", std::nullopt}));

// Short reals are read a faster way: it must give what the conversion gives.
TEST_P(RealConversion, ReadGivesTheSameValue) {
  for (const char* ending : {"\n", " x", ""}) {
    io_result = 0;
    memory_file::Input in(std::string(GetParam().token) + ending);
    const double value = read_real(*in.file);
    ASSERT_EQ(io_result == 0, GetParam().value.has_value()) << GetParam().token;
    if (io_result == 0) {
      EXPECT_EQ(value, *GetParam().value) << GetParam().token;
      EXPECT_EQ(in.rest(), ending);
    }
  }
  io_result = 0;
}

TEST(RealConversion, ShortAndLongFormsOfTheSameNumberAgree) {
  // Up to 15 bytes and exponents up to 27 are read in place, longer tokens and larger exponents
  // the general way.
  for (const char* text :
       {"123456789.12345", "1234567890.12345", "0.1", "0.10e0", "98765.4321", "987654321098765",
        "9876543210987654", "1.5e27", "1.5e28", "-2.5e-27", "-2.5e-28", "12345678901.2e-3"}) {
    io_result = 0;
    memory_file::Input in(std::string(text) + "\n");
    EXPECT_EQ(read_real(*in.file), convert_real(text).value) << text;
  }
  io_result = 0;
}

// Tokens drawn from digits, signs, points, exponent letters and a few other bytes, each read as
// the program reads it and compared with the conversion of the whole token: the same value, or
// 106 for both, and the read position just after the token. Batches of them fill most of what
// one refill receives, so that the last ones lie next to the end of the received bytes.
std::string random_token(std::mt19937& generator) {
  static constexpr char alphabet[] = "0123456789012345678901234567890123456789+-..eE$x";
  std::uniform_int_distribution<std::size_t> length(1, 18), byte(0, sizeof alphabet - 2);
  std::string token(length(generator), '0');
  for (char& c : token) c = alphabet[byte(generator)];
  return token;
}

std::string usual_real_token(std::mt19937& generator) {
  std::uniform_int_distribution<int> digits(0, 9), count(0, 9), exponent(0, 30), kind(0, 3);
  std::string token = kind(generator) == 0 ? "-" : "";
  for (int i = count(generator); i >= 0; --i) token += static_cast<char>('0' + digits(generator));
  if (kind(generator) != 0) token += '.';
  for (int i = count(generator); i > 0; --i) token += static_cast<char>('0' + digits(generator));
  if (kind(generator) == 0) {
    token += "e";
    if (kind(generator) == 0) token += kind(generator) < 2 ? "-" : "+";
    token += std::to_string(exponent(generator));
  }
  return token;
}

std::string usual_integer_token(std::mt19937& generator) {
  std::uniform_int_distribution<std::int64_t> value(-3'000'000'000, 3'000'000'000);
  std::uniform_int_distribution<int> kind(0, 9);
  const std::int64_t number = value(generator) >> kind(generator) * 3;
  std::string token = kind(generator) == 0 ? "+" : "";
  token += std::to_string(number);
  return token;
}

// What the conversion of a whole token leaves: its value and the I/O result.
template <class Value>
struct Outcome {
  Value value;
  std::uint16_t code;
};

Outcome<std::int32_t> integer_outcome(std::string_view token) {
  const auto value = convert_integer(token);
  return {value.value_or(0), static_cast<std::uint16_t>(value ? 0 : 106)};
}

Outcome<double> real_outcome(std::string_view token) {
  const RealResult result = convert_real(token);
  return {result.value, result.code};
}

template <class Read, class Convert>
void compare_reads(std::string (*draw)(std::mt19937&), Read read, Convert convert) {
  std::mt19937 generator(16);
  const char* separators[] = {" ", "\n", "\r\n", "\t", "  "};
  for (int batch = 0; batch < 20; ++batch) {
    std::vector<std::string> tokens;
    std::vector<std::size_t> ends;
    std::string text;
    while (text.size() < text_buffer_capacity - free_after_refill - 40) {
      tokens.push_back(draw(generator));
      text += tokens.back();
      ends.push_back(text.size());
      text += separators[tokens.size() % 5];
    }
    memory_file::Input in(text);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      io_result = 0;
      const auto value = read(*in.file);
      const auto expected = convert(tokens[i]);
      ASSERT_EQ(io_result, expected.code) << tokens[i];
      ASSERT_EQ(value, expected.value) << tokens[i];
      ASSERT_EQ(std::signbit(static_cast<double>(value)),
                std::signbit(static_cast<double>(expected.value)))
          << tokens[i];
      ASSERT_EQ(in.file->position, ends[i]) << tokens[i];
    }
  }
  io_result = 0;
}

// A line read into one integer in one call, or in place by the statement that reads it, leaves
// what read_integer and read_line_end leave: line ends of every kind right after the number or
// later on the line, a CR whose LF comes with the next refill, seven characters and eight (the
// longest read in place and one more), a control byte after the digits and bytes above 160 in
// the token (the first of which ends the bytes read in place), numbers the general way reads,
// and failures. Each text follows a first line, so that its number is read from bytes
// already received as well as after a refill.
TEST(IntegerLine, ReadsAsReadIntegerThenReadLineEnd) {
  const char* texts[] = {
      "42\n7\n",     "42\r\n7\n",    "42\r7\n",        "-42\r",           "42",
      "42 9\n7\n",   "42\t\r\n7",    "$1F\n7\n",       "x\n7\n",          "\n\n 42\n7",
      "+0\r\n",      "2147483648\n", "12345678901\n7", "-2147483648\r\n", "-1234567\r\n",
      "1234567\r\n", "+123456\n",    "12345678\n",     "-\n7\n",          "+\r\n",
      "7\x01\n7\n",  "42\xA1\n7\n",  "42\xA0\r\n7",    "-\xC3\xA9\n7",    "\xFF\n7"};
  for (const char* text : texts) {
    for (std::size_t piece : {0u, 1u, 3u, 5u}) {
      const std::string input = std::string("1\r\n") + text;
      memory_file::Input one(input, piece), in_place(input, piece), two(input, piece);
      for (int statement = 0; statement < 2; ++statement) {
        io_result = 0;
        const std::int32_t value = read_integer_line(*one.file);
        const std::uint16_t code = io_result;
        io_result = 0;
        const std::int32_t value_in_place = items::read_integer_line_in_place(*in_place.file);
        const std::uint16_t code_in_place = io_result;
        io_result = 0;
        const std::int32_t expected = read_integer(*two.file);
        read_line_end(*two.file);
        EXPECT_EQ(value, expected) << text << " in pieces of " << piece;
        EXPECT_EQ(code, io_result) << text << " in pieces of " << piece;
        EXPECT_EQ(one.rest(), two.rest()) << text << " in pieces of " << piece;
        EXPECT_EQ(one.file->line_end_awaits_lf, two.file->line_end_awaits_lf) << text;
        EXPECT_EQ(value_in_place, expected) << text << " in pieces of " << piece;
        EXPECT_EQ(code_in_place, io_result) << text << " in pieces of " << piece;
        EXPECT_EQ(in_place.rest(), two.rest()) << text << " in pieces of " << piece;
        EXPECT_EQ(in_place.file->line_end_awaits_lf, two.file->line_end_awaits_lf) << text;
      }
    }
  }
  io_result = 0;
}

// The forms at the edges of what a real is read in place as: points and signs around the eighth
// byte, where the digits' word ends; eight digits and nine; the shortest exponents and the
// longest; a token of 15 bytes and one of 16; a control byte, a second point or a letter where a
// digit belongs; and tokens that end where the received bytes end. Each is read after a first
// token, also from a text that a refill delivers in pieces.
TEST(UsualTokens, RealsAtTheEdgesOfTheInPlaceFormReadAsTheirWholeTokenConverts) {
  // One blank between two tokens; the last one ends in a control byte.
  const std::string tokens =
      "1234567.5 -1234567.5 12345678.5 -12345678.5 12345678 -12345678 +1234567 12345678. "
      "-1234567. 1234567.8 0.0000001 -.5 .5 5. +.5e1 1e5 1e+5 -1E-05 1e27 1e28 1e-27 "
      "9.999999e+99 1.2345678e-20 123456789012345 1234567890123456 1.5.2 1e5.2 1.5e 1.5e+ e5 "
      "1.5x - 00000000.5 -0 -0.000 0e5 1.5\x01";
  const char* endings[] = {"\n", " 7\n", "\r\n", ""};
  std::istringstream words(tokens);
  for (std::string token; words >> token;) {
    for (const char* ending : endings) {
      for (std::size_t piece : {0u, 3u, 9u}) {
        io_result = 0;
        const std::string text = "1.25 " + token + ending;
        memory_file::Input in(text, piece);
        ASSERT_EQ(read_real(*in.file), 1.25);
        const double value = read_real(*in.file);
        const RealResult expected = convert_real(token);
        EXPECT_EQ(io_result, expected.code) << token << " then " << ending;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(expected.value))
            << token << " then " << ending;
        if (expected.code == 0) {
          EXPECT_EQ(in.rest(), ending) << token;
        }
      }
    }
  }
  io_result = 0;
}

TEST(UsualTokens, ReadAsTheGeneralConversionGives) {
  compare_reads(usual_integer_token, read_integer, integer_outcome);
  compare_reads(random_token, read_integer, integer_outcome);
  compare_reads(usual_real_token, read_real, real_outcome);
  compare_reads(random_token, read_real, real_outcome);
}

TEST(RealConversion, ValueIsComputedDigitByDigitInExtendedPrecision) {
  // 0.1 as 1 / 10 in extended precision, then rounded to a double, is the double nearest 0.1;
  // a long mantissa still lands within one unit of the correctly rounded value.
  const char* text = "3.14159265358979323846264338327950288";
  double expected = 0;
  std::from_chars(text, text + std::strlen(text), expected);
  const double value = convert_real(text).value;
  EXPECT_LE(std::fabs(value - expected), std::nextafter(expected, 4.0) - expected);
}

// Overflow (205) beyond the double range (what rounds to the largest double is within), and
// also where a power of ten or a product is beyond the extended range (which 1e-5000 and 0e5000
// meet). A result too small for a double is 0 or subnormal without one.
TEST(RealConversion, OverflowsExactlyBeyondTheRanges) {
  const struct {
    const char* token;
    bool overflows;
  } cases[] = {{"1e400", true},
               {"-1e400", true},
               {"1.797693134862315808e308", true},
               {"9e4932", true},
               {"1e4933", true},
               {"1e-5000", true},
               {"0e5000", true},
               {"-1e-5000", true},
               {"1e-4933", true},
               {"1e308", false},
               {"1.797693134862315807e308", false},
               {"1e-400", false},
               {"1e-4900", false},
               {"1e-4932", false},
               {"4.9e-324", false}};
  for (const auto& c : cases) {
    const RealResult result = convert_real(c.token);
    EXPECT_EQ(result.code, c.overflows ? 205 : 0) << c.token;
    EXPECT_TRUE(std::isfinite(result.value)) << c.token;
  }
}

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { io_result = 0; }
  void TearDown() override { io_result = 0; }
};

TEST_F(InputTest, NumbersPassOverBlanksAndLineEndsAndLeaveTheEndingBlank) {
  for (std::size_t piece : {0u, 1u, 3u}) {
    memory_file::Input in("  42\r\n\n\t-7 1.5 2\nrest", piece);
    EXPECT_EQ(read_integer(*in.file), 42);
    EXPECT_EQ(read_integer(*in.file), -7);
    EXPECT_EQ(read_real(*in.file), 1.5);
    EXPECT_EQ(read_integer(*in.file), 2);
    EXPECT_EQ(in.rest(), "\nrest");
    read_line_end(*in.file);
    EXPECT_EQ(in.rest(), "rest");
    EXPECT_EQ(io_result, 0);
  }
}

TEST_F(InputTest, TokenIsAtMost255Characters) {
  memory_file::Input in(std::string(300, '1') + "\n");
  EXPECT_EQ(read_integer(*in.file), 0);
  EXPECT_EQ(io_result, 106);
  EXPECT_EQ(in.rest(), std::string(45, '1') + "\n");
}

TEST_F(InputTest, FailedConversionStopsTheRestOfTheStatement) {
  memory_file::Input in("abc 5\nnext\n");
  EXPECT_EQ(read_integer(*in.file), 0);
  EXPECT_EQ(io_result, 106);
  EXPECT_EQ(read_integer(*in.file), 0);
  read_line_end(*in.file);
  EXPECT_EQ(in.rest(), " 5\nnext\n");
  EXPECT_EQ(io_result, 106);
}

TEST_F(InputTest, OverflowIs205AndStopsTheRestOfTheStatement) {
  for (const char* text : {"1e400 5\n", "-1.5e30000000000000000000 5\n", "0e5000 5\n"}) {
    memory_file::Input in(text);
    io_result = 0;
    EXPECT_EQ(read_real(*in.file), 0.0) << text;
    EXPECT_EQ(io_result, 205) << text;
    EXPECT_EQ(read_integer(*in.file), 0) << text;
    EXPECT_EQ(in.rest(), " 5\n") << text;
  }
}

TEST_F(InputTest, EndOfInputBeforeANumberIs106) {
  memory_file::Input in(" \n ");
  EXPECT_EQ(read_real(*in.file), 0.0);
  EXPECT_EQ(io_result, 106);
}

TEST_F(InputTest, StringStopsAtItsLengthOrBeforeTheLineEnd) {
  memory_file::Input in(std::string(40, 'a') + "\r\n" + "short\rlast", 7);
  EXPECT_EQ(read_string(*in.file, 30).view(), std::string(30, 'a'));
  EXPECT_EQ(in.rest().substr(0, 12), std::string(10, 'a') + "\r\n");
  read_line_end(*in.file);
  EXPECT_EQ(read_string(*in.file, 30).view(), "short");
  read_line_end(*in.file);
  EXPECT_EQ(read_string(*in.file, 255).view(), "last");
  EXPECT_EQ(read_string(*in.file, 255).view(), "");
  read_line_end(*in.file);
  EXPECT_EQ(io_result, 0);
}

TEST_F(InputTest, StringKeepsBlanksAndTabs) {
  memory_file::Input in(" \ta b \n");
  EXPECT_EQ(read_string(*in.file, 50).view(), " \ta b ");
}

TEST_F(InputTest, LineEndsAreCrLfLfOrCrAndLfCrIsTwo) {
  memory_file::Input in("a\r\nb\nc\rd\n\re", 1);
  std::string seen;
  for (int line = 0; line < 6; ++line) {
    seen += std::string(read_string(*in.file, 10).view()) + "|";
    read_line_end(*in.file);
  }
  EXPECT_EQ(seen, "a|b|c|d||e|");
}

struct SplitLines {
  const char* name;
  std::vector<std::string> pieces;  // one refill each
  std::vector<std::string> lines;
};

void PrintTo(const SplitLines& split, std::ostream* out) {
  *out << split.name;
}

class LineEndAcrossRefills : public ::testing::TestWithParam<SplitLines> {
 protected:
  void TearDown() override { io_result = 0; }
};

// A CR that is the last byte of a refill ends its line at once, without waiting for the next
// refill (at a terminal or on a pipe that one may be long in coming); an LF that the next
// refill brings first belongs to that same line end.
TEST_P(LineEndAcrossRefills, CrEndsTheLineAtOnceAndAnLfNextIsPartOfIt) {
  memory_file::Input in(GetParam().pieces);
  std::vector<std::string> lines;
  while (!at_end_of_file(*in.file)) {
    lines.emplace_back(read_string(*in.file, 255).view());
    read_line_end(*in.file);
    if (lines.size() == 1) {
      EXPECT_EQ(in.source.reads, 1u) << "the first line waited for more";
    }
  }
  EXPECT_EQ(lines, GetParam().lines);
  EXPECT_EQ(io_result, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, LineEndAcrossRefills,
    ::testing::Values(SplitLines{"cr_lf_split", {"a\r", "\nb\r\n"}, {"a", "b"}},
                      SplitLines{"lf_alone_in_the_next_refill", {"a\r", "\n", "b\n"}, {"a", "b"}},
                      SplitLines{"cr_then_text", {"a\r", "b\r"}, {"a", "b"}},
                      SplitLines{"cr_then_cr_lf", {"a\r", "\r\nb"}, {"a", "", "b"}},
                      SplitLines{"lf_then_cr_is_two", {"a\n", "\rb"}, {"a", "", "b"}},
                      SplitLines{"cr_lf_then_empty_line", {"a\r", "\n\n"}, {"a", ""}},
                      SplitLines{"cr_last_of_all", {"a\r"}, {"a"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The disk-file tests and the number reads see the same line ends as read_line_end does.
TEST_F(InputTest, EndTestsAndNumbersAgreeWithASplitLineEnd) {
  memory_file::Input in(std::vector<std::string>{"1\r", "\n2\r", "\n", "\n3"});
  EXPECT_EQ(read_integer(*in.file), 1);
  read_line_end(*in.file);
  EXPECT_FALSE(at_end_of_line(*in.file));
  EXPECT_EQ(read_integer(*in.file), 2);
  read_line_end(*in.file);
  // The lone LF completed the line end of 2; the next LF is an empty line.
  EXPECT_TRUE(at_end_of_line(*in.file));
  EXPECT_FALSE(at_end_of_file(*in.file));
  read_line_end(*in.file);
  EXPECT_EQ(read_integer(*in.file), 3);
  EXPECT_TRUE(at_end_of_file(*in.file));
  EXPECT_EQ(io_result, 0);
}

// A refill that delivers nothing (a pipe's end, Ctrl-D at a terminal) is the end of input: the
// read that met it stops there, and no later read asks again, so that what a terminal would
// deliver after it is never waited for.
TEST_F(InputTest, ARefillThatDeliversNothingEndsTheInputForGood) {
  {
    memory_file::Input in(std::vector<std::string>{"", "5\n"});
    EXPECT_EQ(read_integer(*in.file), 0);
    EXPECT_EQ(io_result, 106);
    EXPECT_EQ(in.source.reads, 1u);
    io_result = 0;
  }
  {
    memory_file::Input in(std::vector<std::string>{"12", "", "34\n"});
    EXPECT_EQ(read_integer(*in.file), 12);
    EXPECT_EQ(in.source.reads, 2u);
    read_line_end(*in.file);
    EXPECT_TRUE(at_end_of_file(*in.file));
    EXPECT_EQ(read_integer(*in.file), 0);
    EXPECT_EQ(io_result, 106);
    EXPECT_EQ(in.source.reads, 2u);
    EXPECT_EQ(in.rest(), "34\n");
    io_result = 0;
  }
  {
    memory_file::Input in(std::vector<std::string>{"ab", "", "cd\n"});
    EXPECT_EQ(read_string(*in.file, 10).view(), "ab");
    read_line_end(*in.file);
    EXPECT_EQ(read_string(*in.file, 10).view(), "");
    EXPECT_EQ(in.source.reads, 2u);
    EXPECT_EQ(io_result, 0);
  }
}

TEST_F(InputTest, StringOfItsFullLengthNeedsNoFurtherRefill) {
  memory_file::Input in(std::vector<std::string>{"abcde", "f\n"});
  EXPECT_EQ(read_string(*in.file, 5).view(), "abcde");
  EXPECT_EQ(in.source.reads, 1u);
  read_line_end(*in.file);
  EXPECT_EQ(in.source.reads, 2u);
  EXPECT_TRUE(at_end_of_file(*in.file));
}

TEST_F(InputTest, WrongModeGivesItsCode) {
  memory_file::Input in("1\n");
  in.file->mode = FileMode::closed;
  read_integer(*in.file);
  EXPECT_EQ(io_result, 103);
  io_result = 0;
  in.file->mode = FileMode::output;
  read_line_end(*in.file);
  EXPECT_EQ(io_result, 104);
}

std::size_t failing_read(void*, char*, std::size_t, std::uint16_t& error) {
  error = 161;
  return 0;
}

TEST_F(InputTest, FailedRefillGivesTheSystemCodeAndNothing) {
  memory_file::Input in("");
  Transfer failing{&failing_read, nullptr, nullptr};
  in.file->transfer = &failing;
  EXPECT_EQ(read_string(*in.file, 10).view(), "");
  EXPECT_EQ(io_result, 161);
}

}  // namespace
