// write_real over arbitrary doubles, widths and decimals: the field, the sign, the form of the
// text, and its value read back, within half a unit of the last digit written (or of the 16th
// significant digit, beyond which digits are not kept).

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console_support/output.hpp"
#include "memory_file.hpp"

using namespace console_support;

namespace {

[[noreturn]] void fail(const char* what, double value, int width, int decimals,
                       const std::string& text) {
  std::fprintf(stderr, "check failed: %s\nvalue %a width %d decimals %d text \"%s\"\n", what, value,
               width, decimals, text.c_str());
  std::abort();
}

bool all_digits(const std::string& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

long double power_of_ten(int exponent) {
  return std::pow(10.0L, static_cast<long double>(exponent));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const double value = std::bit_cast<double>(provider.ConsumeIntegral<std::uint64_t>());
  // Wide enough to pass the longest text; narrow enough to keep runs fast.
  const int width = provider.ConsumeIntegralInRange<int>(-8, 400);
  const int decimals = provider.ConsumeIntegralInRange<int>(-4, 24);

  memory_file::Output output;
  io_result = 0;
  write_real(*output.file, value, width, decimals);
  end_write(*output.file);
  const std::string field = output.text();
  const auto check = [&](bool ok, const char* what) {
    if (!ok) fail(what, value, width, decimals, field);
  };
  check(io_result == 0, "write failed");

  // The field rule: blanks in front up to the width, the text itself never cut.
  const std::size_t text_start = field.find_first_not_of(' ');
  check(text_start != std::string::npos, "no text");
  std::string text = field.substr(text_start);
  const bool scientific = !text.empty() && text.find('E') != std::string::npos;
  if (scientific && text_start > 0 && field.size() - text_start == 22) {
    // The blank that stands for the plus sign belongs to the text.
    text = field.substr(text_start - 1);
  }
  if (width > static_cast<int>(text.size())) {
    check(field.size() == static_cast<std::size_t>(width), "field wider than its width");
  } else {
    check(field.size() == text.size(), "blanks in front of a text that fills the width");
  }

  if (std::isnan(value)) {
    check(text == "NaN", "NaN");
    return 0;
  }
  if (std::isinf(value)) {
    check(text == (value < 0 ? "-Inf" : "Inf"), "infinity");
    return 0;
  }

  const bool negative = std::signbit(value);
  const int places = std::clamp(decimals, 0, 16);
  const long double magnitude = std::fabs(static_cast<long double>(value));
  // Digits of the integer part before rounding (0 below 1); from 10^16 on, as written.
  int integer_digits = 0;
  if (magnitude < 1e16L) {
    for (auto rest = static_cast<std::uint64_t>(magnitude); rest != 0; rest /= 10) {
      ++integer_digits;
    }
  }
  std::string body;
  long double tolerance = 0;

  if (scientific) {
    // " 1.234567890123456E+040": the first digit, 15 more, an exponent of at least 3 digits.
    check(text.size() == 23, "length of the scientific form");
    check(text[0] == (negative ? '-' : ' '), "sign of the scientific form");
    check(text[2] == '.' && text.substr(18, 2) == "E+", "shape of the scientific form");
    check(text[1] >= '1' && text[1] <= '9' && all_digits(text.substr(3, 15)) &&
              all_digits(text.substr(20)),
          "digits of the scientific form");
    const int exponent = std::atoi(text.c_str() + 20);
    check(exponent >= 36, "scientific form below 10^36");
    body = text.substr(1);
    tolerance = 0.5L * power_of_ten(exponent - 15);
  } else {
    check(text[0] != ' ', "blank sign in fixed form");
    check((text[0] == '-') == negative, "sign of the fixed form");
    body = negative ? text.substr(1) : text;
    const std::size_t point = body.find('.');
    const std::string whole = body.substr(0, point);
    check(all_digits(whole), "integer part");
    check(whole == "0" || whole[0] != '0', "leading zero");
    check(whole.size() <= 36, "fixed form from 10^36");
    if (magnitude >= 1e16L) integer_digits = static_cast<int>(whole.size());
    if (places == 0) {
      check(point == std::string::npos, "point without decimals");
    } else {
      check(point != std::string::npos && all_digits(body.substr(point + 1)) &&
                body.size() - point - 1 == static_cast<std::size_t>(places),
            "number of decimals");
    }
    if (integer_digits <= 16) {
      // Rounded to p decimals; the places after them are zeros.
      const int rounded = std::min(places, 16 - integer_digits);
      if (places > rounded) {
        check(body.find_first_not_of('0', point + 1 + static_cast<std::size_t>(rounded)) ==
                  std::string::npos,
              "decimals beyond 16 significant digits");
      }
      tolerance = 0.5L * power_of_ten(-rounded);
    } else {
      // 16 significant digits: cut with 17 or 18 integer digits, rounded from 19 on.
      check(whole.find_first_not_of('0', 16) == std::string::npos, "digits beyond the 16th");
      if (point != std::string::npos) {
        check(body.find_first_not_of('0', point + 1) == std::string::npos,
              "decimals of a large value");
      }
      tolerance = (integer_digits <= 18 ? 1.0L : 0.5L) * power_of_ten(integer_digits - 16);
    }
  }

  const long double read_back = std::strtold(body.c_str(), nullptr);
  // strtold and the powers of ten are exact to about 2^-63 of the value.
  const long double slack = magnitude * 0x1p-60L + 0x1p-80L;
  check(std::fabs(read_back - magnitude) <= tolerance * (1 + 0x1p-50L) + slack,
        "value read back differs by more than half a unit of the last digit");
  return 0;
}
