// Three student records, ordered by group, and those whose average mark is above 4.0.

#include <array>
#include <cstdint>

#include "console_support/console_support.hpp"

using namespace console_support;

namespace {

struct Student {
  BoundedString<30> surname_and_name;
  BoundedString<30> group;
  // Marks are numbered from 1 to 5, so element 0 stays unused; student_records does the same with
  // 1 to 3.
  std::array<double, 5 + 1> marks;
};

std::array<Student, 3 + 1> student_records{};
std::int16_t student_no = 0, mark_no = 0;
std::int16_t a = 0, b = 0;
double average = 0;
bool found_any = false;
Student exchange{};

}  // namespace

void main_program() {
  write_line(standard_output);
  write_line(standard_output, "Input info about students:");
  for (student_no = 1; student_no <= 3; ++student_no) {
    Student& S = student_records[student_no];
    write_line(standard_output);
    write_line(standard_output, "Input info about student N", student_no);
    write(standard_output, "Surname and Name: ");
    read_line(standard_input, S.surname_and_name);
    write(standard_output, "N of group: ");
    read_line(standard_input, S.group);
    write_line(standard_output, "Marks for the session:");
    for (mark_no = 1; mark_no <= 5; ++mark_no) read_line(standard_input, S.marks[mark_no]);
  }

  // Exchange sort: each pass puts the smallest remaining group at position a. Groups C, A, B
  // become A, C, B in the first pass and A, B, C in the second. Groups compare as text, so "10"
  // comes before "9". Students of one group may change their order: B, B, A swaps the first with
  // the last.
  for (a = 1; a <= 2; ++a) {
    for (b = a + 1; b <= 3; ++b) {
      if (student_records[a].group > student_records[b].group) {
        exchange = student_records[a];
        student_records[a] = student_records[b];
        student_records[b] = exchange;
      }
    }
  }

  write_line(standard_output);
  for (student_no = 1; student_no <= 3; ++student_no) {
    const Student& S = student_records[student_no];
    // The variable is shared by all students, so the sum must restart at zero for each.
    average = 0;
    for (mark_no = 1; mark_no <= 5; ++mark_no) average = average + S.marks[mark_no];
    average = average / 5;
    // Exactly 4.0 does not count: marks summing to 20 are left out, while 21 gives 4.2 and is
    // listed.
    if (average > 4.0) {
      found_any = true;
      write_line(standard_output, "Student ", S.surname_and_name, " of group ", S.group,
                 " have ser.bal.ses. ", fixed(average, 2, 1));
    }
  }
  // The flag is set by any listed student, so this line appears only when the loop printed none.
  if (!found_any) write_line(standard_output, "There are no student with ser.bal.ses. > 4.0");
  write_line(standard_output);
  read_line(standard_input);
}
