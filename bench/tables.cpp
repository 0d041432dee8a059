/*
 * Builds the benchmark inputs from fixed seeds and serves their text to the library's reader from
 * memory. Each table is made on first use with the item count set at that moment and then kept, so
 * set_table_items has to come before the first use. The token texts are printed from those tables,
 * and TokenInput hands such a text out in chunks through its transfer callback.
 */
#include "tables.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

namespace bench {

namespace {
std::size_t items = table_size;
}  // namespace

std::size_t table_items() {
  return items;
}

void set_table_items(std::size_t count) {
  items = count;
}

const std::vector<double>& real_table() {
  static const std::vector<double> table = [] {
    std::mt19937_64 generator(20261222);
    std::uniform_real_distribution<double> area(0, 10'000), average(1, 5), large(1e5, 1e6);
    std::vector<double> values(items);
    for (std::size_t i = 0; i < values.size(); ++i) {
      // Of every 20 items, 12 are areas, 5 averages and 3 large values. Kinds 11 and 19 are
      // negated, one area and one large value, so one item in ten changes sign.
      const std::size_t kind = i % 20;
      double value = kind < 12   ? area(generator)
                     : kind < 17 ? average(generator)
                                 : large(generator);
      if (kind == 19 || kind == 11) value = -value;
      values[i] = value;
    }
    return values;
  }();
  return table;
}

// Magnitudes spread evenly over the exponents up to the largest double's.
const std::vector<double>& large_table() {
  static const std::vector<double> table = [] {
    std::mt19937_64 generator(20261223);
    std::uniform_real_distribution<double> exponent(36, 308);
    std::vector<double> values(items);
    for (auto& value : values) value = std::pow(10.0, exponent(generator));
    return values;
  }();
  return table;
}

namespace {

template <class Integer>
std::vector<std::int32_t> integers() {
  std::mt19937 generator(20261222);
  // The whole range, signs at random: the distribution's default range has no negatives.
  std::uniform_int_distribution<Integer> draw(std::numeric_limits<Integer>::min(),
                                              std::numeric_limits<Integer>::max());
  std::vector<std::int32_t> values(items);
  // Both widths are widened to 32 bits here, so the two tables share one element type.
  for (auto& value : values) value = draw(generator);
  return values;
}

}  // namespace

const std::vector<std::int32_t>& short_integers() {
  static const std::vector<std::int32_t> table = integers<std::int16_t>();
  return table;
}

const std::vector<std::int32_t>& long_integers() {
  static const std::vector<std::int32_t> table = integers<std::int32_t>();
  return table;
}

const std::string& token_text(Tokens style) {
  static std::string texts[4];
  std::string& lines = texts[static_cast<int>(style)];
  // A text is built once per style and found again by its not being empty. The slots are indexed
  // by the enumerator's value, so a fifth style needs a fifth slot.
  if (!lines.empty()) return lines;
  char token[64];
  for (std::size_t i = 0; i < items; ++i) {
    switch (style) {
      case Tokens::fixed:
        std::snprintf(token, sizeof token, "%.2f\n", real_table()[i]);
        break;
      case Tokens::scientific:
        std::snprintf(token, sizeof token, "%.6e\n", real_table()[i]);
        break;
      case Tokens::integer:
        std::snprintf(token, sizeof token, "%d\n", long_integers()[i]);
        break;
      case Tokens::short_integer:
        std::snprintf(token, sizeof token, "%d\n", short_integers()[i]);
        break;
    }
    lines += token;
  }
  return lines;
}

void TokenInput::open(console_support::TextFile& file, Tokens style) {
  text_ = &token_text(style);
  next_ = 0;
  console_support::io_result = 0;
  console_support::empty_buffer(file);
  file.mode = console_support::FileMode::input;
  // The transfer carries this object's own address as its context, which is why the class cannot
  // be copied.
  file.transfer = &transfer_;
}

std::size_t TokenInput::read(void* context, char* data, std::size_t size, std::uint16_t&) {
  auto& input = *static_cast<TokenInput*>(context);
  // Once the text is used up the count is 0. With 10 bytes left and a size of 4, successive calls
  // return 4, 4, 2 and 0.
  const std::size_t count = std::min(size, input.text_->size() - input.next_);
  std::memcpy(data, input.text_->data() + input.next_, count);
  input.next_ += count;
  return count;
}

}  // namespace bench
