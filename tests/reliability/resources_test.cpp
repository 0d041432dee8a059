// Memory: no leaks or memory errors under valgrind, and a line of 1 GiB read in a few MiB.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "child.hpp"
#include "terminal_session.hpp"

#ifndef SHIMS_UNAVAILABLE

namespace {

using namespace std::chrono_literals;

const std::vector<std::string> memcheck = {VALGRIND,
                                           "--quiet",
                                           "--error-exitcode=99",
                                           "--leak-check=full",
                                           "--errors-for-leak-kinds=definite,indirect",
                                           "--show-leak-kinds=definite,indirect"};

struct LeakCase {
  std::string name;
  std::string program;
  std::string input;
  int exit_code = 0;
};

void PrintTo(const LeakCase& leak_case, std::ostream* out) {
  *out << leak_case.name;
}

class NoLeaks : public ::testing::TestWithParam<LeakCase> {};

TEST_P(NoLeaks, UnderMemcheck) {
  const auto& param = GetParam();
  reliability::Launch launch;
  launch.program = param.program;
  launch.arguments = memcheck;
  launch.input = param.input;
  const auto ending = reliability::run(launch, 300s);
  ASSERT_FALSE(ending.timed_out);
  EXPECT_EQ(ending.exit_code, param.exit_code) << "99 is a memcheck finding";
}

INSTANTIATE_TEST_SUITE_P(
    Programs, NoLeaks,
    ::testing::Values(
        LeakCase{"word_list", WORD_LIST, "5\ntree\napple\negg\nbear\nrat\n\n"},
        LeakCase{"word_list_refused_count", WORD_LIST, "0\n\n", 1},
        LeakCase{"word_list_bad_count", WORD_LIST, "abc\n", 106},
        LeakCase{
            "students", STUDENTS,
            "Ivanov Ivan\nA1\n5\n5\n4\n5\n5\nPetrov Petr\nB2\n3\n4\n3\n4\n3\nSidorov\nA0\n5\n4\n"
            "5\n4\n5\n\n"},
        LeakCase{"students_bad_mark", STUDENTS, "Ivanov Ivan\nA1\nfive\n", 106}),
    [](const ::testing::TestParamInfo<LeakCase>& info) { return info.param.name; });

// Through a submenu and back, then "Quit", which releases the menu's entries.
TEST(NoLeaks, ConsoleMenuUnderMemcheck) {
  reliability::TerminalSession session(CONSOLE_MENU, {}, memcheck);
  for (const std::string key : {"\x1b[B", "\r", "\x1b[B", "\r", "\x1b", "\x1b[F", "\r"}) {
    ASSERT_TRUE(session.await_quiet(60s, 1500ms)) << session.output();
    session.type(key);
  }
  const int status = session.wait(120s);
  ASSERT_TRUE(WIFEXITED(status)) << session.output();
  EXPECT_EQ(WEXITSTATUS(status), 0) << "99 is a memcheck finding:\n" << session.output();
}

// A line of 1 GiB, made on the fly, then the rest of the dialogue. Peak memory from the
// program's rusage.
struct LongLine {
  std::string name;
  std::string program;
  std::string before;  // answers in front of the long line
  std::string after;   // answers after it
};

void PrintTo(const LongLine& long_line, std::ostream* out) {
  *out << long_line.name;
}

class LongLineInput : public ::testing::TestWithParam<LongLine> {};

TEST_P(LongLineInput, StaysSmallAndQuick) {
  const auto& param = GetParam();
  constexpr std::size_t gibibyte = std::size_t{1} << 30;
  int in[2];
  ASSERT_EQ(::pipe2(in, O_CLOEXEC), 0);
  const int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(in[0], STDIN_FILENO);
    ::dup2(null_fd, STDOUT_FILENO);
    ::execl(param.program.c_str(), param.program.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(null_fd);
  const auto put = [&](const char* data, std::size_t size) {
    while (size > 0) {
      const ssize_t count = ::write(in[1], data, size);
      if (count <= 0) return false;
      data += count;
      size -= static_cast<std::size_t>(count);
    }
    return true;
  };
  bool delivered = put(param.before.data(), param.before.size());
  const std::string block(1 << 20, 'v');
  for (std::size_t sent = 0; delivered && sent < gibibyte; sent += block.size()) {
    delivered = put(block.data(), block.size());
  }
  delivered = delivered && put("\n", 1) && put(param.after.data(), param.after.size());
  ::close(in[1]);
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  const auto seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_TRUE(delivered) << "the program stopped reading";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // ru_maxrss is in KiB.
  EXPECT_LT(usage.ru_maxrss, 8 * 1024) << "peak " << usage.ru_maxrss << " KiB";
  EXPECT_LT(seconds, 30) << seconds << " s";
  RecordProperty("peak_kib", static_cast<int>(usage.ru_maxrss));
  RecordProperty("milliseconds", static_cast<int>(seconds * 1000));
}

INSTANTIATE_TEST_SUITE_P(
    Programs, LongLineInput,
    ::testing::Values(LongLine{"letter_census", LETTER_CENSUS, "", "\n"},
                      LongLine{"substring_count", SUBSTRING_COUNT, "",
                               "o\nn\nd\nx\nx\nx\nx\nx\nx\nx\nx\nx\nx\nx\nx\nx\nx\nx\nx\n\n"},
                      LongLine{
                          "students", STUDENTS, "",
                          "A1\n5\n5\n4\n5\n5\nPetrov Petr\nB2\n3\n4\n3\n4\n3\nSidorov\nA0\n5\n4\n"
                          "5\n4\n5\n\n"}),
    [](const ::testing::TestParamInfo<LongLine>& info) { return info.param.name; });

}  // namespace

#endif
