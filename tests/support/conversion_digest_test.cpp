// One large fixed table of reals written and read, folded into one 64-bit digest: every
// processor and compiler must give the same text, the same values and the same results.
//
// The table comes from a seed alone (splitmix64 and digits made here, no std::random
// distribution and no printf, whose results differ between libraries); it touches no file and
// starts no process, so that it runs under an emulator as it does natively.
//
// The constant was computed with the x87 long double reader that the integer arithmetic
// replaced (its overflow taken as 205, which the statement's store of the value raised then), so
// that the reader gives on every processor what that one gave on x86-64.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console_support/input.hpp"
#include "console_support/output.hpp"
#include "console_support/text_file.hpp"
#include "memory_file.hpp"

using namespace console_support;

namespace {

constexpr std::uint64_t expected_digest = 0xF088D48D7089F044;

constexpr long write_cases = 1'100'000;
constexpr long read_cases = 1'100'000;

class Numbers {
 public:
  explicit Numbers(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E37'79B9'7F4A'7C15);
    z = (z ^ (z >> 30)) * 0xBF58'476D'1CE4'E5B9;
    z = (z ^ (z >> 27)) * 0x94D0'49BB'1331'11EB;
    return z ^ (z >> 31);
  }
  // Not quite uniform, which does not matter here.
  std::uint64_t below(std::uint64_t bound) { return next() % bound; }
  int between(int low, int high) {
    return low + static_cast<int>(below(static_cast<std::uint64_t>(high - low + 1)));
  }
  bool chance(unsigned percent) { return below(100) < percent; }

 private:
  std::uint64_t state_;
};

// FNV-1a.
class Digest {
 public:
  void add(const char* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      value_ = (value_ ^ static_cast<unsigned char>(bytes[i])) * 0x100'0000'01B3;
    }
  }
  void add(std::uint64_t word) {
    for (int i = 0; i < 8; ++i, word >>= 8) value_ = (value_ ^ (word & 0xFF)) * 0x100'0000'01B3;
  }
  std::uint64_t value() const { return value_; }

 private:
  std::uint64_t value_ = 0xCBF2'9CE4'8422'2325;
};

constexpr std::uint64_t sign_bit = std::uint64_t{1} << 63;
constexpr std::uint64_t fraction_bits = (std::uint64_t{1} << 52) - 1;

double from_bits(std::uint64_t bits) {
  return std::bit_cast<double>(bits);
}
std::uint64_t bits_of(double value) {
  return std::bit_cast<std::uint64_t>(value);
}
// 2^exponent for a normal exponent.
double power_of_two(int exponent) {
  return from_bits(static_cast<std::uint64_t>(exponent + 1023) << 52);
}
// A normal double with a random fraction and a biased exponent in [low, high].
double normal(Numbers& numbers, int low, int high) {
  return from_bits((static_cast<std::uint64_t>(numbers.between(low, high)) << 52) |
                   (numbers.next() & fraction_bits));
}

// The value of a write case and the decimals it is written with.
double write_value(Numbers& numbers, int& decimals) {
  decimals = numbers.between(0, 24);
  double magnitude = 0;
  switch (numbers.below(20)) {
    case 0:
    case 1:  // any bit pattern: every exponent, subnormals, infinities and NaNs
      magnitude = from_bits(numbers.next() & ~sign_bit);
      break;
    case 2:
    case 3:
    case 4:
    case 5:  // everyday magnitudes, 2^-60 to 2^130
      magnitude = normal(numbers, 1023 - 60, 1023 + 130);
      break;
    case 6:
    case 7:
    case 8:
    case 9: {  // exactly halfway: n + odd / 2^q, written with q - 1 decimals (mostly)
      const int integer_bits = numbers.between(0, 40);
      const int q = numbers.between(1, std::min(26, 52 - integer_bits));
      const std::uint64_t whole = integer_bits == 0 ? 0 : numbers.next() >> (64 - integer_bits);
      const std::uint64_t odd = (numbers.next() >> (64 - q)) | 1;
      magnitude = static_cast<double>((whole << q) | odd) * power_of_two(-q);
      if (numbers.chance(80)) decimals = q - 1;
      break;
    }
    case 10:
    case 11: {  // a few units of the last place from halfway
      const int q = numbers.between(1, 20);
      const std::uint64_t whole = numbers.below(std::uint64_t{1} << numbers.between(0, 30));
      const std::uint64_t odd = (numbers.next() >> (64 - q)) | 1;
      const double tie = static_cast<double>((whole << q) | odd) * power_of_two(-q);
      magnitude = from_bits(bits_of(tie) + numbers.below(7) - 3);
      decimals = q - 1;
      break;
    }
    case 12:
    case 13:
    case 14: {  // decimal values: m / 10^k, as a program computes them
      double power = 1;
      for (int k = numbers.between(0, 20); k > 0; --k) power *= 10;
      const int digits = numbers.between(1, 17);
      std::uint64_t limit = 1;
      for (int d = 0; d < digits; ++d) limit *= 10;
      magnitude = static_cast<double>(numbers.below(limit)) / power;
      break;
    }
    case 15:
    case 16: {  // powers of ten and their neighbours, 1e36 among them, and large values
      if (numbers.chance(50)) {
        double power = 1;
        for (int k = numbers.between(0, 45); k > 0; --k) power *= 10;
        magnitude = from_bits(bits_of(power) + numbers.below(5) - 2);
      } else {
        magnitude = normal(numbers, 1023 + 110, 2046);
      }
      break;
    }
    case 17:  // subnormals and the tiniest normals
      magnitude = from_bits(numbers.next() >> numbers.between(11, 63));
      break;
    default: {
      // 0, 0.5, 1, the largest double, the smallest normal one, the largest subnormal one, 1e20
      // and the double below it.
      constexpr std::array<std::uint64_t, 8> special = {0,
                                                        0x3FE0'0000'0000'0000,
                                                        0x3FF0'0000'0000'0000,
                                                        0x7FEF'FFFF'FFFF'FFFF,
                                                        0x0010'0000'0000'0000,
                                                        0x000F'FFFF'FFFF'FFFF,
                                                        0x4415'AF1D'78B5'8C40,
                                                        0x4415'AF1D'78B5'8C3F};
      magnitude = from_bits(special[numbers.below(special.size())]);
    }
  }
  return numbers.chance(50) ? -magnitude : magnitude;
}

__extension__ typedef unsigned __int128 uint128;

void append_decimal(std::string& text, uint128 value) {
  char digits[40];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + static_cast<int>(value % 10));
    value /= 10;
  } while (value != 0);
  while (count > 0) text += digits[--count];
}

void append_digits(Numbers& numbers, std::string& text, int count) {
  for (int i = 0; i < count; ++i) text += static_cast<char>('0' + numbers.below(10));
}

// The exact decimal digits of odd * 5^power, in base 10^9 limbs, least significant first.
std::string times_power_of_five(uint128 odd, int power) {
  constexpr std::uint64_t base = 1'000'000'000;
  std::vector<std::uint64_t> limbs;
  for (uint128 rest = odd; rest != 0; rest /= base) {
    limbs.push_back(static_cast<std::uint64_t>(rest % base));
  }
  for (int p = 0; p < power; ++p) {
    std::uint64_t carry = 0;
    for (auto& limb : limbs) {
      const std::uint64_t product = limb * 5 + carry;
      limb = product % base;
      carry = product / base;
    }
    if (carry != 0) limbs.push_back(carry);
  }
  std::string text;
  append_decimal(text, limbs.back());
  for (std::size_t i = limbs.size() - 1; i-- > 0;) {
    std::string group;
    append_decimal(group, limbs[i]);
    text += std::string(9 - group.size(), '0') + group;
  }
  return text;
}

// `digits` as the same number written another way: with a point moved into it and an exponent
// that makes up for it, or with trailing zero decimals.
std::string rewritten(Numbers& numbers, const std::string& digits, int exponent) {
  std::string token;
  switch (numbers.below(3)) {
    case 0: {
      const auto point =
          static_cast<std::size_t>(numbers.between(0, static_cast<int>(digits.size())));
      token = digits.substr(0, point) + "." + digits.substr(point);
      exponent += static_cast<int>(digits.size() - point);
      break;
    }
    case 1:
      token = digits + "." + std::string(numbers.below(4), '0');
      break;
    default:
      token = digits;
  }
  if (exponent != 0 || numbers.chance(10)) {
    token += numbers.chance(50) ? "e" : "E";
    if (exponent < 0) {
      token += '-';
    } else if (numbers.chance(30)) {
      token += '+';
    }
    append_decimal(token, static_cast<unsigned>(exponent < 0 ? -exponent : exponent));
  }
  return token;
}

std::string read_token(Numbers& numbers) {
  std::string token;
  if (numbers.chance(30)) token += numbers.chance(80) ? "-" : "+";
  switch (numbers.below(20)) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5: {  // the usual: a few digits, a point, a few decimals, a small exponent
      append_digits(numbers, token, numbers.between(0, 8));
      if (numbers.chance(80)) token += '.';
      append_digits(numbers, token, numbers.between(0, 7));
      if (numbers.chance(30)) {
        token += numbers.chance(50) ? "e" : "E";
        if (numbers.chance(50)) token += numbers.chance(50) ? "-" : "+";
        append_decimal(token, numbers.below(32));
      }
      break;
    }
    case 6:
    case 7:
    case 8: {  // 19 digits and more, to the longest token
      const int digits = numbers.chance(90) ? numbers.between(15, 45) : numbers.between(46, 240);
      std::string mantissa;
      append_digits(numbers, mantissa, digits);
      if (numbers.chance(20)) mantissa.insert(0, numbers.below(20), '0');
      token += rewritten(numbers, mantissa, numbers.between(-360, 330));
      break;
    }
    case 9:
    case 10: {  // exponents at the ends of the double and the extended range, and beyond
      std::string mantissa;
      append_digits(numbers, mantissa, numbers.between(1, 20));
      if (numbers.chance(10)) mantissa = "0";
      constexpr std::array<std::array<int, 2>, 7> ranges = {{{290, 420},
                                                             {-420, -290},
                                                             {4900, 4960},
                                                             {-4970, -4900},
                                                             {4990, 5010},
                                                             {-5010, -4990},
                                                             {20000, 99999}}};
      const auto& range = ranges[numbers.below(ranges.size())];
      token += rewritten(numbers, mantissa, numbers.between(range[0], range[1]));
      break;
    }
    case 11:
    case 12: {  // integers exactly halfway between doubles, between extended values, or near it
      const int bits = numbers.between(54, 68);
      const int kept = numbers.chance(50) ? 53 : 64;
      uint128 value = uint128{numbers.next()} << 64 | numbers.next();
      value >>= 128 - bits;
      value |= uint128{1} << (bits - 1);
      if (bits > kept) {
        const int dropped = bits - kept;
        value = (value >> dropped << dropped) | uint128{1} << (dropped - 1);
      }
      value = value + numbers.below(5) - 2;
      std::string digits;
      append_decimal(digits, value);
      token += rewritten(numbers, digits, 0);
      break;
    }
    case 13:
    case 14: {  // binary fractions halfway between doubles or extended values, written exactly
      // odd * 2^-power with odd of kept + 1 bits lies in [2^top, 2^(top + 1)).
      const int kept = numbers.chance(50) ? 53 : 64;
      const int top = numbers.between(-20, 10);
      const int power = kept - top;
      const uint128 odd = (uint128{numbers.next() >> (64 - kept)} << 1 | 1) | uint128{1} << kept;
      const std::string digits = times_power_of_five(odd, power);
      const auto places = static_cast<std::size_t>(power);
      if (digits.size() > places) {
        token +=
            digits.substr(0, digits.size() - places) + "." + digits.substr(digits.size() - places);
      } else {
        token += "0." + std::string(places - digits.size(), '0') + digits;
      }
      // Cut short, the value lies just below halfway.
      if (numbers.chance(30)) token.pop_back();
      break;
    }
    case 15: {  // the smallest subnormals, the largest doubles and their halfway points
      constexpr std::array<const char*, 8> leads = {
          "4.9406564584124654", "2.4703282292062327", "2.4703282292062328", "1.4821969375237396",
          "7.4109846876186982", "1.7976931348623157", "1.7976931348623158", "2.2250738585072011"};
      constexpr std::array<int, 8> exponents = {-324, -324, -324, -323, -324, 308, 308, -308};
      const std::size_t which = numbers.below(leads.size());
      token += leads[which];
      append_digits(numbers, token, numbers.between(0, 12));
      token += 'e';
      if (exponents[which] < 0) token += '-';
      append_decimal(token, static_cast<unsigned>(exponents[which] < 0 ? -exponents[which]
                                                                       : exponents[which]));
      break;
    }
    case 16: {  // zeros in every form, also beyond every range
      constexpr std::array<const char*, 8> zeros = {"0",      "0.0",     "00000.000", ".0",
                                                    "0e5000", "0e-5000", "0.0e400",   "0E0"};
      token += zeros[numbers.below(zeros.size())];
      break;
    }
    case 17: {  // the grammar's edges, most of which do not convert
      constexpr std::array<const char*, 16> forms = {
          ".",   "-.e1", "1e", "1e+",  "1,5", "1.5.2", "$10",   "Inf",
          "NaN", "5.",   ".5", "1e5x", "e5",  "1e-",   "1e400", "1e-400"};
      token += forms[numbers.below(forms.size())];
      break;
    }
    default: {  // anything made of the characters of a real
      static constexpr char alphabet[] = "0123456789012345678901234567890123456789+-..eE";
      for (int i = numbers.between(1, 24); i > 0; --i) {
        token += alphabet[numbers.below(sizeof alphabet - 1)];
      }
    }
  }
  return token;
}

// What one read gives: the value's bits, or the I/O result that it leaves.
void add_read(Digest& digest, TextFile& file) {
  const double value = read_real(file);
  const std::uint16_t code = io_result;
  io_result = 0;
  digest.add(code);
  digest.add(code == 0 ? bits_of(value) : 0);
}

bool add_written(void* context, const char* data, std::size_t size) {
  static_cast<Digest*>(context)->add(data, size);
  return true;
}

TEST(ConversionDigest, TheFixedTableGivesTheKnownDigest) {
  Digest digest;

  {
    const Transfer transfer{nullptr, &add_written, &digest};
    auto file = std::make_unique<TextFile>();
    file->mode = FileMode::output;
    file->transfer = &transfer;
    Numbers numbers(20260101);
    for (long i = 0; i < write_cases; ++i) {
      int decimals = 0;
      const double value = write_value(numbers, decimals);
      write_real(*file, value, numbers.between(0, 40), decimals);
      write_line_end(*file);
    }
    hand_over(*file);
    ASSERT_EQ(io_result, 0);
  }

  Numbers numbers(20260102);
  constexpr const char* separators[] = {" ", "\n", "\r\n", "\t"};
  for (long done = 0; done < read_cases;) {
    std::string text;
    long count = 0;
    for (; done + count < read_cases && text.size() < 60'000; ++count) {
      text += read_token(numbers);
      text += separators[numbers.below(4)];
    }
    memory_file::Input in(text);
    for (long i = 0; i < count; ++i) add_read(digest, *in.file);
    done += count;
  }

  EXPECT_EQ(digest.value(), expected_digest) << std::hex << digest.value();
}

}  // namespace
