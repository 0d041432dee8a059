#pragma once

// What a statement writes and what it reads into. Items: text (a string literal or other
// const char*, std::string, std::string_view, BoundedString<N>), a char, a std::int16_t or
// std::int32_t, fixed(value, width, decimals) for a real, and field(value, width) for text, a
// char or an integer in a field. Targets: std::int16_t, std::int32_t, double and BoundedString<N>
// variables. Anything else fails to compile, with one line that says what to write instead,
// rather than being converted into something the program did not mean (a double into a char).

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "console_support/bounded_string.hpp"

namespace console_support {

// A real written in fixed notation with a field width and a number of decimals.
struct FixedReal {
  double value;
  std::int32_t width;
  std::int32_t decimals;
};

constexpr FixedReal fixed(double value, std::int32_t width, std::int32_t decimals) {
  return {value, width, decimals};
}

// Text, a character and an integer in a field of `width`: blanks in front, never cut. A field
// of text refers to the text, so it is made inside the statement that writes it.
struct StringField {
  std::string_view text;
  std::int32_t width;
};
struct CharField {
  char character;
  std::int32_t width;
};
struct IntegerField {
  std::int32_t value;
  std::int32_t width;
};

namespace items {

template <class T>
inline constexpr bool is_bounded_string = false;
template <std::size_t N>
inline constexpr bool is_bounded_string<BoundedString<N>> = true;

// A string literal decays to const char*, a char array of one's own to char*.
template <class T>
inline constexpr bool is_c_string =
    std::is_same_v<std::decay_t<T>, const char*> || std::is_same_v<std::decay_t<T>, char*>;

template <class T>
concept Text = is_bounded_string<T> || is_c_string<T> || std::same_as<T, std::string> ||
    std::same_as<T, std::string_view>;
template <class T>
concept Character = std::same_as<T, char>;
// The programs' 16-bit values and the 32-bit values that reads deliver, on every platform.
template <class T>
concept Integer = std::same_as<T, std::int16_t> || std::same_as<T, std::int32_t>;
template <class T>
concept Item = Text<T> || Character<T> || Integer<T> || std::same_as<T, FixedReal> ||
    std::same_as<T, StringField> || std::same_as<T, CharField> || std::same_as<T, IntegerField>;
template <class T>
concept Target = Integer<T> || std::same_as<T, double> || is_bounded_string<T>;

template <Text T>
constexpr std::string_view text_of(const T& text) {
  if constexpr (is_bounded_string<T>) {
    return text.view();
  } else {
    return std::string_view(text);
  }
}

// False for every type these are instantiated with: the assertions below fail only when reached,
// and each one names the requirement that the value or target did not meet.
template <class T>
inline constexpr bool is_item = Item<T>;
template <class T>
inline constexpr bool is_target = Target<T>;

// Exactly one assertion fails, the one for the kind of value given.
template <class T>
constexpr void refuse_item() {
  if constexpr (std::is_floating_point_v<T>) {
    static_assert(is_item<T>, "a real is no item: write fixed(value, width, decimals)");
  } else if constexpr (std::same_as<T, bool>) {
    static_assert(is_item<T>, "a bool is no item: write a text or a char for it");
  } else if constexpr (std::same_as<T, signed char> || std::same_as<T, unsigned char> ||
                       std::same_as<T, wchar_t> || std::same_as<T, char8_t> ||
                       std::same_as<T, char16_t> || std::same_as<T, char32_t>) {
    static_assert(is_item<T>,
                  "only a char is a character item: write static_cast<char>(value), or "
                  "static_cast<std::int32_t>(value) for its number");
  } else if constexpr (std::is_integral_v<T> && std::is_unsigned_v<T>) {
    static_assert(is_item<T>,
                  "an unsigned integer is no item: write static_cast<std::int32_t>(value), "
                  "integers are written as signed 32-bit values");
  } else if constexpr (std::is_integral_v<T>) {
    static_assert(is_item<T>,
                  "a long or long long is no item: write static_cast<std::int32_t>(value), "
                  "integers are written as signed 32-bit values");
  } else if constexpr (std::is_pointer_v<T> || std::is_null_pointer_v<T>) {
    static_assert(is_item<T>,
                  "a pointer is no item (only const char* is text): write what it points to");
  } else if constexpr (std::is_enum_v<T>) {
    static_assert(is_item<T>, "an enumeration is no item: write static_cast<std::int32_t>(value)");
  } else {
    static_assert(is_item<T>,
                  "no item of a statement: write text, a char, a std::int16_t or std::int32_t, "
                  "fixed(value, width, decimals) or field(value, width)");
  }
}

template <class T>
constexpr void refuse_target() {
  if constexpr (std::is_const_v<T>) {
    static_assert(is_target<T>, "a constant or a temporary is no target: read into a variable");
  } else if constexpr (std::is_floating_point_v<T>) {
    static_assert(is_target<T>, "only a double is a real target: read into a double");
  } else if constexpr (std::same_as<T, char>) {
    static_assert(is_target<T>,
                  "a char is no target: read into a BoundedString<1> and take its character(1)");
  } else if constexpr (std::same_as<T, bool>) {
    static_assert(is_target<T>, "a bool is no target: read into a std::int16_t and test it");
  } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
    static_assert(is_target<T>,
                  "an integer target is a std::int16_t or std::int32_t: read into one and convert");
  } else if constexpr (std::same_as<T, std::string>) {
    static_assert(is_target<T>,
                  "a std::string is no target: read into a BoundedString<N>, N from 1 to 255");
  } else {
    static_assert(is_target<T>,
                  "no target of a statement: read into a std::int16_t, std::int32_t, double or "
                  "BoundedString<N> variable");
  }
}

}  // namespace items

template <items::Text Value>
constexpr StringField field(const Value& text, std::int32_t width) {
  return {items::text_of(text), width};
}
template <items::Character Value>
constexpr CharField field(Value character, std::int32_t width) {
  return {character, width};
}
template <items::Integer Value>
constexpr IntegerField field(Value value, std::int32_t width) {
  return {value, width};
}
// A real has its own field, and anything else none.
template <class Value>
requires(!items::Text<Value> && !items::Character<Value> &&
         !items::Integer<Value>) constexpr StringField field(const Value&, std::int32_t) {
  items::refuse_item<Value>();
  return {};
}

}  // namespace console_support
