// The text of a real against a plain transcription of the steps that define its digits: extended
// arithmetic below 10^16 (increment by repeated division, decimals by repeated multiplication
// and truncation), the exact decimal digits of the integer from 10^16 on. The extended
// arithmetic is the reader's (which the reading tests hold to the x87 unit), with the addition
// that only these steps need made here from its rounding.
// REAL_TEXT_CASES sets the number of cases per kind of value (default 20000).

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "extended.hpp"
#include "real_text.hpp"

namespace {

using console_support::extended::Extended;
using console_support::extended::uint128;
namespace extended = console_support::extended;

// a + b, both normal or zero, rounded as one operation: exact in 128 bits while their lowest
// bits lie less than 64 places apart, and otherwise with 64 bits to spare below the larger,
// which decide the rounding together with whether anything was cut.
Extended add(Extended a, Extended b) {
  if (a.significand == 0) return b;
  if (b.significand == 0) return a;
  if (a.exponent < b.exponent) std::swap(a, b);
  const int apart = a.exponent - b.exponent;
  if (apart < 64) {
    return extended::round((uint128{a.significand} << apart) + b.significand, b.exponent);
  }
  const int cut = apart - 64;
  const std::uint64_t kept = cut < 64 ? b.significand >> cut : 0;
  const bool sticky = cut >= 64 || (b.significand & ((std::uint64_t{1} << cut) - 1)) != 0;
  return extended::round((uint128{a.significand} << 64) + kept, a.exponent - 64, sticky);
}

// The integer part of a value below 2^64 and the value less it (exact).
std::uint64_t split(Extended& value) {
  if (value.significand == 0 || value.exponent <= -64) return 0;
  if (value.exponent >= 0) {
    const std::uint64_t integer = value.significand << value.exponent;
    value = {};
    return integer;
  }
  const std::uint64_t integer = value.significand >> -value.exponent;
  value = extended::round(value.significand & ((std::uint64_t{1} << -value.exponent) - 1),
                          value.exponent);
  return integer;
}

// The fraction of a double, exactly.
Extended fraction_of(double magnitude) {
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const auto biased = static_cast<int>(bits >> 52);
  std::uint64_t significand = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased != 0) significand |= std::uint64_t{1} << 52;
  Extended value = extended::round(significand, (biased != 0 ? biased : 1) - 1075);
  split(value);
  return value;
}

std::string digits_of(std::uint64_t value) {
  return std::to_string(value);
}

// The exact decimal digits of an integral double, shifting a number in base 10^9 up.
std::string exact_integer(double magnitude) {
  int exponent = 0;
  const double fraction = std::frexp(magnitude, &exponent);
  auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  exponent -= 53;
  std::vector<std::uint32_t> limbs;  // least significant first
  for (; significand != 0; significand /= 1'000'000'000) {
    limbs.push_back(static_cast<std::uint32_t>(significand % 1'000'000'000));
  }
  while (exponent > 0) {
    const int shift = std::min(exponent, 29);
    exponent -= shift;
    std::uint64_t carry = 0;
    for (auto& limb : limbs) {
      const std::uint64_t product = (std::uint64_t{limb} << shift) + carry;
      limb = static_cast<std::uint32_t>(product % 1'000'000'000);
      carry = product / 1'000'000'000;
    }
    if (carry != 0) limbs.push_back(static_cast<std::uint32_t>(carry));
  }
  std::string text = std::to_string(limbs.back());
  for (std::size_t i = limbs.size() - 1; i-- > 0;) {
    const std::string group = std::to_string(limbs[i]);
    text += std::string(9 - group.size(), '0') + group;
  }
  return text;
}

std::string reference_text(double value, int decimals) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Inf" : "Inf";
  const std::string sign = std::signbit(value) ? "-" : "";
  const int places = std::clamp(decimals, 0, 16);
  const double magnitude = std::fabs(value);
  if (magnitude < 1e16) {
    auto integer = static_cast<std::uint64_t>(magnitude);
    const int integer_digits = integer == 0 ? 0 : static_cast<int>(digits_of(integer).size());
    const int rounded = std::min(places, 16 - integer_digits);
    const Extended ten = extended::from_integer(10);
    Extended increment = extended::divide(extended::from_integer(1), extended::from_integer(2));
    for (int i = 0; i < rounded; ++i) increment = extended::divide(increment, ten);
    Extended fraction = add(fraction_of(magnitude), increment);
    integer += split(fraction);
    std::string text = sign + digits_of(integer);
    if (places == 0) return text;
    text += '.';
    for (int i = 0; i < rounded; ++i) {
      fraction = extended::multiply(fraction, ten);
      text += static_cast<char>('0' + split(fraction));
    }
    return text + std::string(static_cast<std::size_t>(places - rounded), '0');
  }
  std::string digits = exact_integer(magnitude);
  // 16 significant digits: cut with 17 or 18 integer digits, rounded half-up from 19 on.
  if (digits.size() >= 19 && digits[16] >= '5') {
    int i = 15;
    while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9')
      digits[static_cast<std::size_t>(i--)] = '0';
    if (i >= 0) {
      ++digits[static_cast<std::size_t>(i)];
    } else {
      digits.insert(digits.begin(), '1');
    }
  }
  std::fill(digits.begin() + 16, digits.end(), '0');
  if (digits.size() > 36) {
    const std::string exponent = std::to_string(digits.size() - 1);
    return (sign.empty() ? " " : "-") + digits.substr(0, 1) + "." + digits.substr(1, 15) + "E+" +
           std::string(exponent.size() < 3 ? 3 - exponent.size() : 0, '0') + exponent;
  }
  return sign + digits +
         (places > 0 ? "." + std::string(static_cast<std::size_t>(places), '0') : "");
}

std::string text_of(double value, int decimals) {
  char text[console_support::max_real_text];
  return {text, console_support::real_text(value, decimals, text)};
}

long cases_per_kind() {
  const char* setting = std::getenv("REAL_TEXT_CASES");
  return setting != nullptr ? std::atol(setting) : 20000;
}

// Counts the cases that differ and shows the first few.
class Comparison {
 public:
  void check(double value, int decimals) {
    ++cases_;
    const std::string expected = reference_text(value, decimals);
    const std::string actual = text_of(value, decimals);
    if (actual == expected) return;
    if (++differing_ <= 10) {
      ADD_FAILURE() << std::hexfloat << value << std::defaultfloat << " (" << value << ") with "
                    << decimals << " decimals: \"" << actual << "\", not \"" << expected << "\"";
    }
  }
  ~Comparison() { EXPECT_EQ(differing_, 0) << "of " << cases_ << " cases"; }

 private:
  long cases_ = 0;
  long differing_ = 0;
};

std::mt19937_64 generator(20261222);

int any_decimals() {
  return std::uniform_int_distribution<int>(0, 16)(generator);
}

double step(double value, int steps) {
  for (int s = 0; s < std::abs(steps); ++s) value = std::nextafter(value, steps > 0 ? INFINITY : 0);
  return value;
}

TEST(RealTextDigits, EveryDecimalsOfShortValues) {
  Comparison comparison;
  // Thousandths and eighths (exact halfway cases) with every number of decimals, also out of
  // range.
  for (int n = -2000; n <= 2000; ++n) {
    for (int decimals = -1; decimals <= 17; ++decimals) {
      comparison.check(n / 1000.0, decimals);
      comparison.check(n / 8.0, decimals);
    }
  }
  for (int exponent = -30; exponent <= 308; ++exponent) {
    for (int decimals = 0; decimals <= 16; ++decimals) {
      comparison.check(std::pow(10.0, exponent), decimals);
    }
  }
}

TEST(RealTextDigits, AnyBitPattern) {
  Comparison comparison;
  for (long i = 0; i < cases_per_kind(); ++i) {
    const double value = std::bit_cast<double>(generator());
    if (std::isfinite(value)) comparison.check(value, any_decimals());
  }
}

TEST(RealTextDigits, MagnitudesOfEveryExponentBelow2To60) {
  Comparison comparison;
  std::uniform_real_distribution<double> exponent(-70, 60);
  for (long i = 0; i < cases_per_kind(); ++i) {
    const double value = std::exp2(exponent(generator));
    comparison.check(i % 2 == 0 ? value : -value, any_decimals());
  }
}

// (n + 0.5) / 10^p and its neighbours: where the rounding goes either way.
TEST(RealTextDigits, NearlyHalfwayBetweenDecimals) {
  Comparison comparison;
  for (long i = 0; i < cases_per_kind(); ++i) {
    const int places = any_decimals();
    const int integer_digits = std::uniform_int_distribution<int>(0, 16 - places)(generator);
    std::uint64_t limit = 1;
    for (int d = 0; d < integer_digits + places; ++d) limit *= 10;
    const std::uint64_t n = std::uniform_int_distribution<std::uint64_t>(0, limit - 1)(generator);
    // The double nearest (n + 0.5) / 10^places.
    const std::string text = std::to_string(n) + "5e-" + std::to_string(places + 1);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    const int steps = std::uniform_int_distribution<int>(-3, 3)(generator);
    comparison.check(step(value, steps), i % 4 == 0 ? any_decimals() : places);
  }
}

// Multiples of 2^-j: values exactly halfway, and fractions ending far below the decimals.
TEST(RealTextDigits, BinaryFractions) {
  Comparison comparison;
  for (long i = 0; i < cases_per_kind(); ++i) {
    const int j = std::uniform_int_distribution<int>(1, 60)(generator);
    const std::uint64_t n = generator() >> std::uniform_int_distribution<int>(11, 63)(generator);
    comparison.check(std::ldexp(static_cast<double>(n), -j), any_decimals());
  }
}

// Just below and above powers of ten and their multiples, where rounding carries.
TEST(RealTextDigits, AroundPowersOfTen) {
  Comparison comparison;
  for (long i = 0; i < cases_per_kind(); ++i) {
    const int exponent = std::uniform_int_distribution<int>(-17, 17)(generator);
    const double multiple = std::uniform_int_distribution<int>(1, 9)(generator);
    const double value = step(std::pow(10.0, exponent) * (i % 2 == 0 ? 1 : multiple),
                              std::uniform_int_distribution<int>(-40, 40)(generator));
    comparison.check(value, any_decimals());
  }
}

// 10^16 and more: spread over the exponents, exact multiples of powers of ten (whose digits
// end in zeros), powers of two, and neighbours of powers of ten.
TEST(RealTextDigits, LargeValues) {
  Comparison comparison;
  std::uniform_real_distribution<double> exponent(16, 308.25);
  for (long i = 0; i < cases_per_kind(); ++i) {
    double value = 0;
    switch (i % 4) {
      case 0:
        value = std::pow(10.0, exponent(generator));
        break;
      case 1:
        value = static_cast<double>(generator() >>
                                    std::uniform_int_distribution<int>(11, 60)(generator)) *
                std::pow(10.0, std::uniform_int_distribution<int>(0, 22)(generator));
        break;
      case 2:
        value = std::ldexp(1.0, std::uniform_int_distribution<int>(53, 1023)(generator));
        break;
      default:
        value = step(std::pow(10.0, std::uniform_int_distribution<int>(16, 308)(generator)),
                     std::uniform_int_distribution<int>(-5, 5)(generator));
    }
    if (std::isfinite(value) && value >= 1e16) comparison.check(value, any_decimals());
  }
}

TEST(RealTextDigits, TinyAndSubnormalValues) {
  Comparison comparison;
  for (long i = 0; i < cases_per_kind(); ++i) {
    const std::uint64_t bits = generator() >> std::uniform_int_distribution<int>(2, 40)(generator);
    comparison.check(std::bit_cast<double>(bits), any_decimals());
  }
}

}  // namespace
