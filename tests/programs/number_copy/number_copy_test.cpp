/*
 * Runs the program at NUMBER_COPY on a prepared "f" and checks what it prints, its exit code and
 * the "g" it leaves behind. Small inputs and results are spelled out as literals. For large ones
 * spread_numbers makes the values, lines_of turns them into "f", and interleaved works out the
 * expected "g" independently of the program. Tests that must undo something in the folder, or time
 * the run, call transcript::run and compare by hand; the rest leave the comparison to
 * expect_transcript or expect_dialogue. A lock taken while a case is set up stays in held_files
 * until the fixture's TearDown.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "dialogue.hpp"
#include "transcript.hpp"

namespace {

using transcript::Case;
namespace fs = std::filesystem;

const std::string copied = "Copying complete.\r\n";
// No successful run can produce this text, so finding it afterwards shows that "g" was left alone,
// and its absence that "g" was replaced.
const std::string old_g = "old contents of g\r\n";

// Numbers spread over the 16-bit range and beyond it (which keeps the low 16 bits), from a
// fixed linear congruential sequence.
std::vector<std::int32_t> spread_numbers(std::size_t amount) {
  std::vector<std::int32_t> numbers;
  std::uint32_t state = 12345;
  for (std::size_t n = 0; n < amount; ++n) {
    // Unsigned arithmetic wraps modulo 2^32, so the sequence is the same on every run.
    state = state * 1103515245u + 12345u;
    // The shift drops the low bits, which repeat quickly in such a sequence, and leaves 24 bits,
    // so the cast cannot go negative. Results lie in -50000..49999. The first state is 3554416254,
    // which gives 13884438, then 84438, then 34438; in 16 bits that is -31098.
    numbers.push_back(static_cast<std::int32_t>(state >> 8) % 100000 - 50000);
  }
  return numbers;
}

std::string lines_of(const std::vector<std::int32_t>& numbers) {
  std::string text;
  // The longest 32-bit number, -2147483648, takes 11 characters, so the conversion cannot run out
  // of room. It writes no terminating zero, hence the append up to the returned end.
  char digits[16];
  for (const auto number : numbers) {
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    text.append(digits, end);
    text += "\r\n";
  }
  return text;
}

// What "g" must hold: sorted by comparison, lower and upper half interleaved, an odd count's
// largest number last, and no line end after the last number.
std::string interleaved(const std::vector<std::int32_t>& numbers) {
  // Narrowing to 16 bits comes before the sort, because it changes the order: 65536 becomes 0 and
  // -32769 becomes 32767.
  std::vector<std::int16_t> sorted(numbers.begin(), numbers.end());
  std::sort(sorted.begin(), sorted.end());
  const std::size_t half = sorted.size() / 2;
  std::vector<std::int32_t> order;
  // 5 3 9 1 7 2 sorts to 1 2 3 5 7 9 with half 3, giving the pairs 1 5, 2 7, 3 9. With 1 3 5 7 9
  // half is 2: the pairs are 1 5 and 3 7, and 9 is left for the line after the loop.
  for (std::size_t k = 0; k < half; ++k) {
    order.push_back(sorted[k]);
    order.push_back(sorted[k + half]);
  }
  if (sorted.size() % 2 == 1) order.push_back(sorted.back());
  std::string text = lines_of(order);
  // Without the check for empty text, the subtraction would wrap round to a huge size.
  if (!text.empty()) text.resize(text.size() - 2);
  return text;
}

// Locks held on "g" by this process while the program runs.
std::vector<int> held_files;

void hold_g(const fs::path& folder) {
  // Without O_CREAT this fails unless "g" exists, so a case using it must list "g" among its
  // files.
  const int descriptor = ::open((folder / "g").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(descriptor, 0);
  ASSERT_EQ(::flock(descriptor, LOCK_EX | LOCK_NB), 0);
  // The lock lasts only as long as the descriptor is open, so it is kept here rather than closed
  // on return.
  held_files.push_back(descriptor);
}

Case copy(std::string name, std::string f, std::string g) {
  return Case{std::move(name), "\n", copied, 0, {{"f", f}, {"g", old_g}}, {{"g", g}}};
}

// Expects the old "g" untouched: bad input must be found before the program starts replacing the
// file.
Case failure(std::string name, std::string f, int code) {
  return Case{std::move(name),          "\n",          transcript::report(code, 1), code,
              {{"f", f}, {"g", old_g}}, {{"g", old_g}}};
}

class NumberCopyTranscript : public ::testing::TestWithParam<Case> {
 protected:
  void TearDown() override {
    for (const int descriptor : held_files) ::close(descriptor);
    // The list outlives each test; left filled, it would make the next TearDown close descriptor
    // numbers that may by then belong to something else.
    held_files.clear();
  }
};

TEST_P(NumberCopyTranscript, MatchesByteForByte) {
  transcript::expect_transcript(NUMBER_COPY, GetParam());
}

// An odd amount, so the large case also covers the unpaired last number.
const std::vector<std::int32_t> many = spread_numbers(2501);

// Some neighbouring cases differ by one detail. A line of blanks is passed over when another line
// follows, but gives 106 at the end of "f". Ctrl-Z ends "f" at the start of a line, but spoils the
// token when it follows a digit. Writing to /dev/full always fails for lack of space, which brings
// out 101 without filling a disk.
INSTANTIATE_TEST_SUITE_P(
    NumberCopy, NumberCopyTranscript,
    ::testing::Values(
        copy("six_numbers", "5\r\n3\r\n9\r\n1\r\n7\r\n2\r\n", "1\r\n5\r\n2\r\n7\r\n3\r\n9"),
        copy("negative_and_zero", "10\r\n-4\r\n0\r\n7\r\n", "-4\r\n7\r\n0\r\n10"),
        copy("only_the_first_number_of_a_line", "5 6\r\n1\r\n", "1\r\n5"),
        copy("empty_f_gives_an_empty_g", "", ""),
        copy("blanks_tabs_and_several_numbers", "  7\t8 9\r\n\t3 x y\r\n", "3\r\n7"),
        copy("blank_only_line_then_the_next_line_is_read", "4\r\n   \t\r\n2 9\r\n", "2\r\n4"),
        copy("cr_line_ends", "3\r1\r2\r4\r", "1\r\n3\r\n2\r\n4"),
        copy("lf_line_ends", "3\n1\n2\n4\n", "1\r\n3\r\n2\r\n4"),
        copy("no_line_end_at_the_end", "3\n1\n2\n4", "1\r\n3\r\n2\r\n4"),
        copy("equal_and_negative_numbers", "-2\n5\n-2\n5\n0\n0\n", "-2\r\n0\r\n-2\r\n5\r\n0\r\n5"),
        copy("low_16_bits_and_other_forms", "65536\n-32769\n$FFFF\n%11\n", "-1\r\n3\r\n0\r\n32767"),
        copy("empty_lines_are_passed_over", "3\n\n1\r\n\r\n\r2\n4\n\n", "1\r\n3\r\n2\r\n4"),
        copy("only_empty_lines", "\n\r\n\r", ""),
        copy("odd_count_writes_the_largest_last", "5\n3\n9\n1\n7\n", "1\r\n5\r\n3\r\n7\r\n9"),
        copy("a_single_number", "42", "42"),
        copy("ctrl_z_at_a_line_start_ends_f", "2\n1\n\x1a junk\n", "1\r\n2"),
        copy("more_than_1000_numbers", lines_of(many), interleaved(many)),
        Case{"g_is_created", "\n", copied, 0, {{"f", "2\n1\n"}}, {{"g", "1\r\n2"}}},
        Case{"input_ends_before_the_wait", "", copied, 0, {{"f", "1\n"}}, {{"g", "1"}}},
        Case{"f_missing", "\n", transcript::report(2, 1), 2, {{"g", old_g}}, {{"g", old_g}}},
        failure("bad_token", "1\n2\nabc\n3\n", 106),
        failure("bad_token_after_a_ctrl_z_in_a_line", "1\n2\x1a\n", 106),
        failure("blank_only_last_line_asks_for_one_more_number", "1\n  \t", 106),
        Case{"f_a_folder",
             "\n",
             transcript::report(5, 1),
             5,
             {{"g", old_g}},
             {{"g", old_g}},
             [](const fs::path& folder) { fs::create_directory(folder / "f"); }},
        Case{"g_a_folder",
             "\n",
             transcript::report(5, 1),
             5,
             {{"f", "1\n"}},
             {},
             [](const fs::path& folder) { fs::create_directory(folder / "g"); }},
        Case{"g_held_open_by_another_process",
             "\n",
             transcript::report(5, 1),
             5,
             {{"f", "2\n1\n"}, {"g", old_g}},
             {{"g", old_g}},
             hold_g},
        Case{"g_on_a_full_disk",
             "\n",
             transcript::report(101, 1),
             101,
             {{"f", "2\n1\n"}},
             {},
             [](const fs::path& folder) { fs::create_symlink("/dev/full", folder / "g"); }}),
    transcript::case_name);

// Makes a file that even the superuser cannot write: the immutable attribute for root, the
// permission bits for anyone else. False where neither is available.
bool make_read_only(const fs::path& path, bool read_only) {
  if (::geteuid() != 0) {
    fs::permissions(path, read_only ? fs::perms::owner_read : fs::perms::owner_all);
    return true;
  }
  // Read-only access is enough to change the attributes, and it still works on a file already
  // immutable, which could not be opened for writing when the attribute is to be cleared.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  int flags = 0;
  bool done = ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
  flags = read_only ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
  // Only the one bit differs from the flags just read, and nothing is set if reading them failed,
  // so other attributes survive.
  done = done && ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(descriptor);
  return done;
}

TEST(NumberCopyFailures, ReadOnlyGIs5) {
  fs::path kept;
  bool read_only = false;
  // The empty output and zero code are not the expectation here; the checks at the end compare
  // against report 5.
  const Case test_case{"", "\n", "", 0, {{"f", "1\n"}, {"g", old_g}}, {}, [&](const fs::path& f) {
                         kept = f;
                         read_only = make_read_only(f / "g", true);
                       }};
  const auto run = transcript::run(NUMBER_COPY, test_case);
  if (!read_only) {
    fs::remove_all(run.folder);
    GTEST_SKIP() << "no way to make a file read-only here";
  }
  std::ifstream in(run.folder / "g", std::ios::binary);
  std::ostringstream g;
  g << in.rdbuf();
  // An immutable file cannot be deleted even by root, so the attribute goes before the folder
  // does. The checks follow the clean-up.
  make_read_only(kept / "g", false);
  fs::remove_all(run.folder);
  EXPECT_TRUE(transcript::same_bytes(transcript::report(5, 1), run.output));
  EXPECT_EQ(run.exit_code, 5);
  EXPECT_EQ(g.str(), old_g);
}

// A read that the system refuses with a code of its own (EINVAL, 22) ends with that code raised
// by 131. Only the superuser may open this file for reading at all.
TEST(NumberCopyFailures, ReadRefusedWithInvalidArgumentIs153) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can open the file that refuses reads";
  const Case test_case{
      "",
      "\n",
      transcript::report(153, 1),
      153,
      {},
      {{"g", std::nullopt}},
      [](const fs::path& folder) { fs::create_symlink("/proc/self/clear_refs", folder / "f"); }};
  transcript::expect_transcript(NUMBER_COPY, test_case);
}

// The test on non-blocking streams uses the first entry by index, so keep a suitable case in
// front.
const std::vector<dialogue::Case> dialogues = {
    {"six_numbers",
     dialogue::Script().writes(copied).answers(""),
     0,
     {{"f", "5\r\n3\r\n9\r\n1\r\n7\r\n2\r\n"}},
     {{"g", "1\r\n5\r\n2\r\n7\r\n3\r\n9"}}},
};

class NumberCopyDialogue : public ::testing::TestWithParam<dialogue::Variant> {};

TEST_P(NumberCopyDialogue, FinalEnterOverAnOpenPipe) {
  dialogue::expect_dialogue(NUMBER_COPY, GetParam().test_case, {.line_ends = GetParam().line_ends});
}

INSTANTIATE_TEST_SUITE_P(NumberCopy, NumberCopyDialogue,
                         ::testing::ValuesIn(dialogue::with_every_line_end(dialogues)),
                         dialogue::variant_name);

// The parameterized tests register under NumberCopy/NumberCopyDialogue, so this plain test does
// not share a suite with their fixture.
TEST(NumberCopyDialogue, OnNonBlockingStreamsAnsweredLateAndReadLate) {
  dialogue::expect_dialogue(NUMBER_COPY, dialogues[0],
                            {.line_ends = dialogue::LineEnds::cr_lf, .nonblocking = true});
}

TEST(NumberCopyLarge, TenMillionNumbersInSeconds) {
  const auto numbers = spread_numbers(10'000'000);
  const std::string f = lines_of(numbers);
  const std::string expected = interleaved(numbers);
  const Case test_case{"", "\n", "", 0, {}, {}, [&](const fs::path& folder) {
                         std::ofstream(folder / "f", std::ios::binary) << f;
                       }};
  // The measured time includes writing "f", which the case's callback does during the run.
  const auto start = std::chrono::steady_clock::now();
  const auto run = transcript::run(NUMBER_COPY, test_case, std::chrono::seconds(60));
  const auto elapsed = std::chrono::steady_clock::now() - start;
  std::ifstream in(run.folder / "g", std::ios::binary);
  std::ostringstream g;
  g << in.rdbuf();
  const std::string actual = g.str();
  fs::remove_all(run.folder);

  EXPECT_LT(elapsed, std::chrono::seconds(20));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.output, copied);
  // Comparing by position keeps a failure from printing tens of megabytes. If "g" merely has extra
  // bytes at its end, no difference is found here and the size check catches it.
  const auto difference =
      std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
  EXPECT_EQ(actual.size(), expected.size());
  EXPECT_TRUE(difference.first == expected.end())
      << "g differs at byte " << (difference.first - expected.begin());
}

}  // namespace
