// A failed read of standard input ends the program with the system's code translated into a
// run-time error: the codes with an entry of their own, codes 19 to 31 raised by 131, the rest
// as they are. Checked for each code on a fixture whose read fails with the code it is given.

#include <gtest/gtest.h>

#include <string>

#include "transcript.hpp"

namespace {

struct SystemCode {
  int code;
  int on_posix;    // errno
  int on_windows;  // GetLastError
};

void PrintTo(const SystemCode& code, std::ostream* out) {
  *out << code.code;
}

class FailedRead : public ::testing::TestWithParam<SystemCode> {};

TEST_P(FailedRead, EndsWithTheRunTimeErrorOfItsCode) {
  const bool windows = transcript::command_line(FAILING_READ).back().ends_with(".exe");
  const int error = windows ? GetParam().on_windows : GetParam().on_posix;
  const auto run = transcript::run(FAILING_READ, {.input = std::to_string(GetParam().code) + "\n"});
  EXPECT_EQ(run.exit_code, error);
  EXPECT_TRUE(transcript::same_bytes(transcript::report(error, 1), run.output));
}

INSTANTIATE_TEST_SUITE_P(
    Codes, FailedRead,
    ::testing::Values(SystemCode{5, 161, 5}, SystemCode{18, 18, 18}, SystemCode{19, 150, 150},
                      SystemCode{20, 3, 151}, SystemCode{21, 5, 152}, SystemCode{22, 153, 153},
                      SystemCode{23, 4, 154}, SystemCode{24, 4, 155}, SystemCode{25, 156, 156},
                      SystemCode{26, 5, 157}, SystemCode{27, 101, 158}, SystemCode{28, 101, 159},
                      SystemCode{29, 160, 160}, SystemCode{30, 5, 161}, SystemCode{31, 162, 162},
                      SystemCode{32, 32, 5}, SystemCode{33, 33, 33}),
    [](const auto& info) { return "code_" + std::to_string(info.param.code); });

}  // namespace
