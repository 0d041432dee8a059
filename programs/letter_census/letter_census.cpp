// Which Latin letters, upper and lower case apart, occur in a typed sentence.

#include <array>
#include <bitset>
#include <cstdint>

#include "console_support/console_support.hpp"

using namespace console_support;

namespace {

using CharacterSet = std::bitset<256>;

std::array<char, 26 + 1> upper_letters{}, lower_letters{};
BoundedString<50> sentence;
CharacterSet present;
std::int16_t step_no = 0;

CharacterSet one_member(char character) {
  CharacterSet member;
  member.set(static_cast<unsigned char>(character));
  return member;
}

bool in_set(char character, const CharacterSet& set) {
  return set.test(static_cast<unsigned char>(character));
}

}  // namespace

void main_program() {
  for (step_no = 1; step_no <= 26; ++step_no) {
    upper_letters[step_no] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"[step_no - 1];
    lower_letters[step_no] = "abcdefghijklmnopqrstuvwxyz"[step_no - 1];
  }
  write_line(standard_output);
  write(standard_output, "Input your sentence: ");
  read_line(standard_input, sentence);
  present.reset();
  const auto length = static_cast<std::int16_t>(sentence.length());
  for (step_no = 1; step_no <= length; ++step_no)
    present |= one_member(sentence.character(step_no));
  write_line(standard_output);
  for (step_no = 1; step_no <= 26; ++step_no) {
    if (in_set(upper_letters[step_no], present)) {
      write_line(standard_output, "There is a letter ", upper_letters[step_no],
                 " in an input sentence.");
    }
    if (in_set(lower_letters[step_no], present)) {
      write_line(standard_output, "There is a letter ", lower_letters[step_no],
                 " in an input sentence.");
    }
  }
  read_line(standard_input);
}
