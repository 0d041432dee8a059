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
// The length of the sentence, taken once before the loop over its characters.
std::int16_t length = 0;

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
  length = static_cast<std::int16_t>(sentence.length());
  // Each character joins the set as a one-member set of its code.
  for (step_no = 1; step_no <= length; ++step_no) {
    present |= CharacterSet().set(static_cast<unsigned char>(sentence.character(step_no)));
  }
  write_line(standard_output);
  for (step_no = 1; step_no <= 26; ++step_no) {
    if (present.test(static_cast<unsigned char>(upper_letters[step_no]))) {
      write_line(standard_output, "There is a letter ", upper_letters[step_no],
                 " in an input sentence.");
    }
    if (present.test(static_cast<unsigned char>(lower_letters[step_no]))) {
      write_line(standard_output, "There is a letter ", lower_letters[step_no],
                 " in an input sentence.");
    }
  }
  read_line(standard_input);
}
