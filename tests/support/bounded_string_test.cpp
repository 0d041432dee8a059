/*
 * Checks how a BoundedString cuts text to its capacity, and how strings compare, also between
 * different capacities.
 */
#include <gtest/gtest.h>

#include "console_support/bounded_string.hpp"

using console_support::BoundedString;

TEST(BoundedString, KeepsTheFirstMaximumLengthCharacters) {
  BoundedString<5> text("abcdefgh");
  EXPECT_EQ(text.view(), "abcde");
  text.append('x');
  EXPECT_EQ(text.length(), 5u);
  BoundedString<3> shorter = text;
  EXPECT_EQ(shorter.view(), "abc");
  EXPECT_EQ(text.character(5), 'e');
}

TEST(BoundedString, ComparesByUnsignedCodeWithPrefixSmaller) {
  using S = BoundedString<30>;
  // The first differing character decides, not the number: '1' is below '9', so "10" sorts before
  // "9".
  EXPECT_LT(S("10"), S("9"));
  EXPECT_LT(S("1"), S("12"));
  EXPECT_LT(S("Mars"), S("apple"));
  EXPECT_LT(S("z"), S("\xE9"));  // codes above 127 sort after ASCII
  EXPECT_LT(S(""), S("a"));
  EXPECT_EQ(S("abc"), BoundedString<3>("abc"));
  EXPECT_NE(S("abc"), S("abc "));
}
