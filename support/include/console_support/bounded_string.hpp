#pragma once

#include <algorithm>
#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace console_support {

// Characters with a declared maximum length (1 to 255) and a current length of one byte.
// A longer text keeps its first N characters. Comparison is by unsigned character code,
// a prefix being smaller, so upper-case letters sort before lower-case ones.
template <std::size_t N>
class BoundedString {
  static_assert(N >= 1 && N <= 255, "a bounded string holds 1 to 255 characters");

 public:
  static constexpr std::size_t max_length = N;

  constexpr BoundedString() = default;
  constexpr BoundedString(std::string_view text) { assign(text); }
  constexpr BoundedString(const char* text) : BoundedString(std::string_view(text)) {}
  template <std::size_t M>
  constexpr BoundedString(const BoundedString<M>& other) {
    assign(other.view());
  }

  constexpr void assign(std::string_view text) {
    length_ = static_cast<std::uint8_t>(std::min(text.size(), N));
    std::copy_n(text.begin(), length_, chars_.begin());
  }

  // Appends one character; a full string stays as it is.
  constexpr void append(char character) {
    if (length_ < N) chars_[length_++] = character;
  }

  constexpr void set_length(std::size_t length) {
    length_ = static_cast<std::uint8_t>(std::min(length, N));
  }

  constexpr std::size_t length() const { return length_; }
  constexpr bool empty() const { return length_ == 0; }

  // Positions count from 1, as the programs count them.
  constexpr char character(std::size_t position) const { return chars_[position - 1]; }

  constexpr std::string_view view() const { return {chars_.data(), length_}; }

 private:
  std::uint8_t length_ = 0;
  std::array<char, N> chars_{};
};

// std::char_traits<char> compares as unsigned char, which is the order wanted here.
template <std::size_t N, std::size_t M>
constexpr std::strong_ordering operator<=>(const BoundedString<N>& left,
                                           const BoundedString<M>& right) {
  return left.view() <=> right.view();
}

template <std::size_t N, std::size_t M>
constexpr bool operator==(const BoundedString<N>& left, const BoundedString<M>& right) {
  return left.view() == right.view();
}

template <std::size_t N>
constexpr std::strong_ordering operator<=>(const BoundedString<N>& left, std::string_view right) {
  return left.view() <=> right;
}

template <std::size_t N>
constexpr bool operator==(const BoundedString<N>& left, std::string_view right) {
  return left.view() == right;
}

}  // namespace console_support
