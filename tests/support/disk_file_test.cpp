/*
 * Exercises text files on disk through the sequence a program uses: bind a name, open, read or
 * write, close. Failures are reported in the shared io_result, and a code left there makes later
 * opens and closes do nothing, so the tests set it back to 0 before going on. The fixture gives
 * each test a folder of its own and owns the files bound in it. Two parameterised suites cover the
 * end-of-file and end-of-line answers and the opens that are refused.
 */
#include "console_support/disk_file.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "console_support/input.hpp"
#include "console_support/output.hpp"

using namespace console_support;
namespace fs = std::filesystem;

namespace {

class DiskFile : public ::testing::Test {
 protected:
  void SetUp() override {
    io_result = 0;
    std::string pattern = (fs::temp_directory_path() / "disk-file-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real path afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder = pattern;
  }
  void TearDown() override {
    // Cleared before closing, because close_file does nothing while a code is pending and the
    // files would stay open.
    io_result = 0;
    for (auto& file : files) {
      // Closing a closed file raises 103, which would then keep the files after it from being
      // closed.
      if (file->mode != FileMode::closed) close_file(*file);
    }
    io_result = 0;
    fs::remove_all(folder);
  }

  // A file bound to `name` in the test's folder.
  TextFile& bound(const std::string& name) {
    // Each TextFile has its own allocation, so a reference returned earlier stays valid when a
    // later call makes the vector grow.
    files.push_back(std::make_unique<TextFile>());
    assign_file(*files.back(), (folder / name).string());
    return *files.back();
  }
  void put(const std::string& name, const std::string& contents) {
    std::ofstream(folder / name, std::ios::binary) << contents;
  }
  std::string contents(const std::string& name) {
    std::ifstream in(folder / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path folder;
  std::vector<std::unique_ptr<TextFile>> files;
};

struct EndCase {
  const char* name;
  std::string contents;
  int lines_read;  // each: one integer, then the rest of the line
  bool end_of_file;
  bool end_of_line;
};

void PrintTo(const EndCase& c, std::ostream* out) {
  *out << c.name;
}

class EndTests : public DiskFile, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndTests, AfterReadingTheLines) {
  const auto& test_case = GetParam();
  put("f", test_case.contents);
  TextFile& file = bound("f");
  open_input(file);
  ASSERT_EQ(io_result, 0);
  // The integers in the files count up from 1, so the line number is also the expected value.
  for (int line = 1; line <= test_case.lines_read; ++line) {
    EXPECT_EQ(read_integer(file), line);
    read_line_end(file);
  }
  EXPECT_EQ(at_end_of_file(file), test_case.end_of_file);
  EXPECT_EQ(at_end_of_line(file), test_case.end_of_line);
  // Neither test consumes anything.
  EXPECT_EQ(at_end_of_file(file), test_case.end_of_file);
  EXPECT_EQ(io_result, 0);
}

// The line has ended at a CR, an LF or the end of the data; the file has ended at the end of the
// data or at Ctrl-Z. After two lines of "1\r\n2\r\n\r\n" a CR comes next, so the line has ended
// but the file has not. With Ctrl-Z next it is the other way round.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, EndTests,
    ::testing::Values(EndCase{"empty_file", "", 0, true, true},
                      EndCase{"last_line_without_line_end", "1\r\n2", 2, true, true},
                      EndCase{"last_line_with_line_end", "1\r\n2\r\n", 2, true, true},
                      EndCase{"extra_empty_last_line", "1\r\n2\r\n\r\n", 2, false, true},
                      EndCase{"lone_lf_empty_line", "1\n\n", 1, false, true},
                      EndCase{"blank_left_in_the_file", "1\n ", 1, false, false},
                      EndCase{"before_the_first_line", "1\n", 0, false, false},
                      EndCase{"ctrl_z_in_the_middle",
                              "1\r\n\x1a"
                              "2\r\n",
                              1, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DiskFile, CtrlZIsAnOrdinaryCharacterForTheReads) {
  // The literal is split because a hex escape takes every hex digit that follows: "\x1a2" would be
  // a single escape.
  put("f",
      "\x1a"
      "2\r\n3");
  TextFile& file = bound("f");
  open_input(file);
  // The end test stops at Ctrl-Z, but the read goes on to take it as part of the number, which
  // then fails to convert: the result is 0 with code 106.
  EXPECT_TRUE(at_end_of_file(file));
  EXPECT_EQ(read_integer(file), 0);
  EXPECT_EQ(io_result, 106);
}

TEST_F(DiskFile, TwoNumbersWithOneLineEndBetween) {
  TextFile& file = bound("g");
  open_output(file);
  write_integer(file, 12, 0);
  write_line_end(file);
  write_integer(file, -7, 0);
  end_write(file);
  // A disk file is not interactive: nothing reaches the disk before the close.
  EXPECT_FALSE(file.interactive);
  EXPECT_EQ(contents("g"), "");
  close_file(file);
  EXPECT_EQ(io_result, 0);
  EXPECT_EQ(file.mode, FileMode::closed);
  // Closing writes the buffer as it stands, with no line end or Ctrl-Z added after the last
  // number.
  EXPECT_EQ(contents("g"), "12\r\n-7");
}

TEST_F(DiskFile, MoreThanABufferReachesTheDisk) {
  TextFile& file = bound("g");
  open_output(file);
  std::string expected;
  // The lines come to 338890 bytes, 238890 of them digits, so a piece lost or repeated when the
  // buffer is emptied shows up in the comparison.
  for (int n = 0; n < 50000; ++n) {
    write_integer(file, n, 0);
    write_line_end(file);
    expected += std::to_string(n) + "\r\n";
  }
  close_file(file);
  EXPECT_EQ(io_result, 0);
  EXPECT_EQ(contents("g"), expected);

  TextFile& again = bound("g");
  open_input(again);
  for (int n = 0; n < 50000; ++n) {
    ASSERT_EQ(read_integer(again), n);
    read_line_end(again);
  }
  EXPECT_TRUE(at_end_of_file(again));
  EXPECT_EQ(io_result, 0);
}

TEST_F(DiskFile, OpenOutputEmptiesAnExistingFile) {
  put("g", std::string(100, 'x'));
  TextFile& file = bound("g");
  open_output(file);
  ASSERT_EQ(io_result, 0);
  // Checked before anything is written: the open itself empties the file, not the first write or
  // the close.
  EXPECT_EQ(fs::file_size(folder / "g"), 0u);
  write_char(file, 'y', 0);
  close_file(file);
  EXPECT_EQ(contents("g"), "y");
}

TEST_F(DiskFile, ASecondOpenOfAnOpenFileIs5) {
  put("g", "kept");
  TextFile& first = bound("g");
  TextFile& second = bound("g");
  open_input(first);
  ASSERT_EQ(io_result, 0);

  // The refusal has to come before the emptying, or a failed open would destroy what the first
  // file is reading.
  open_output(second);
  EXPECT_EQ(io_result, 5);
  EXPECT_EQ(second.mode, FileMode::closed);
  EXPECT_EQ(contents("g"), "kept") << "a held file must not be emptied";
  // Without this reset the next open would do nothing, and the old 5 would pass for its result.
  io_result = 0;
  open_input(second);
  EXPECT_EQ(io_result, 5);
  io_result = 0;

  // Closing releases the file.
  close_file(first);
  open_input(second);
  EXPECT_EQ(io_result, 0);
  EXPECT_EQ(second.mode, FileMode::input);
}

TEST_F(DiskFile, OpeningAnOpenFileClosesItFirst) {
  put("f", "1\n");
  TextFile& file = bound("f");
  open_input(file);
  // Were the file not closed first, this open would meet its own hold and give 5. Reading starts
  // again at the beginning.
  open_input(file);
  EXPECT_EQ(io_result, 0);
  EXPECT_EQ(read_integer(file), 1);
}

struct RefusalCase {
  const char* name;
  std::string path;  // in the test's folder, which holds the file "file" and the folder "folder"
  bool for_output;
  std::uint16_t code;
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
  *out << c.name;
}

class Refusals : public DiskFile, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusals, LeaveTheFileClosed) {
  put("file", "1");
  fs::create_directory(folder / "folder");
  TextFile& file = bound(GetParam().path);
  if (GetParam().for_output) {
    open_output(file);
  } else {
    open_input(file);
  }
  EXPECT_EQ(io_result, GetParam().code);
  EXPECT_EQ(file.mode, FileMode::closed);
  // The neighbouring file must survive, also when the refused path runs through it, as "file/g"
  // does.
  EXPECT_EQ(contents("file"), "1");
}

// The code is 2 when only the last name is missing, 3 when a folder on the way is missing or is a
// plain file, and 5 when the path itself names a folder.
INSTANTIATE_TEST_SUITE_P(
    Codes, Refusals,
    ::testing::Values(RefusalCase{"missing_file", "missing", false, 2},
                      RefusalCase{"missing_file_in_a_folder", "folder/missing", false, 2},
                      RefusalCase{"missing_folder", "nowhere/f", false, 3},
                      RefusalCase{"missing_folder_for_output", "nowhere/g", true, 3},
                      RefusalCase{"file_as_folder", "file/f", false, 3},
                      RefusalCase{"file_as_folder_for_output", "file/g", true, 3},
                      RefusalCase{"folder_for_input", "folder", false, 5},
                      RefusalCase{"folder_for_output", "folder", true, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DiskFile, NothingHappensWhileAnErrorIsPending) {
  put("f", "1");
  TextFile& file = bound("f");
  // The file exists, so only the pending code can keep it from opening.
  io_result = 106;
  open_input(file);
  EXPECT_EQ(file.mode, FileMode::closed);
  // Both end tests answer true, so a loop that reads until the end of the file still stops.
  EXPECT_TRUE(at_end_of_file(file));
  EXPECT_TRUE(at_end_of_line(file));
  close_file(file);
  EXPECT_EQ(io_result, 106);
}

TEST_F(DiskFile, AClosedFileIs103) {
  TextFile& file = bound("f");
  close_file(file);
  EXPECT_EQ(io_result, 103);
  io_result = 0;
  EXPECT_TRUE(at_end_of_file(file));
  EXPECT_EQ(io_result, 103);
  io_result = 0;
  EXPECT_TRUE(at_end_of_line(file));
  EXPECT_EQ(io_result, 103);
  io_result = 0;
  // The value is dropped, as only the code matters here.
  read_integer(file);
  EXPECT_EQ(io_result, 103);
  io_result = 0;
  write_integer(file, 1, 0);
  EXPECT_EQ(io_result, 103);

  // Also after a close.
  put("f", "");
  io_result = 0;
  open_input(file);
  close_file(file);
  EXPECT_EQ(io_result, 0);
  close_file(file);
  EXPECT_EQ(io_result, 103);
}

TEST_F(DiskFile, ReadingAnOutputFileIs104) {
  TextFile& file = bound("g");
  open_output(file);
  EXPECT_TRUE(at_end_of_file(file));
  EXPECT_EQ(io_result, 104);
  io_result = 0;
  EXPECT_TRUE(at_end_of_line(file));
  EXPECT_EQ(io_result, 104);
  io_result = 0;
  read_line_end(file);
  EXPECT_EQ(io_result, 104);
}

TEST_F(DiskFile, WritingAnInputFileIs105) {
  put("f", "1");
  TextFile& file = bound("f");
  open_input(file);
  write_integer(file, 1, 0);
  EXPECT_EQ(io_result, 105);
  io_result = 0;
  write_line_end(file);
  EXPECT_EQ(io_result, 105);
  EXPECT_EQ(contents("f"), "1");
}

TEST_F(DiskFile, ADeviceIsInteractiveAndAFullOneIs101) {
  files.push_back(std::make_unique<TextFile>());
  TextFile& file = *files.back();
  assign_file(file, "/dev/full");
  open_output(file);
  ASSERT_EQ(io_result, 0);
  EXPECT_TRUE(file.interactive);
  write_integer(file, 1, 0);
  EXPECT_EQ(io_result, 0);
  // Each write to /dev/full fails for lack of space. The integer alone stays in the buffer; the
  // line end hands it over because the file is interactive, so the failure appears here.
  write_line_end(file);
  EXPECT_EQ(io_result, 101);
}

TEST_F(DiskFile, TheEmptyNameIsTheStandardHandleWhichCloseLeavesOpen) {
  // Not made with bound(), which would put the folder in front of the empty name.
  files.push_back(std::make_unique<TextFile>());
  TextFile& file = *files.back();
  assign_file(file, "");
  open_input(file);
  ASSERT_EQ(io_result, 0);
  EXPECT_EQ(file.handle, STDIN_FILENO);
  close_file(file);
  EXPECT_EQ(io_result, 0);
  // F_GETFD gives -1 for a closed descriptor, so this shows that the handle is still open.
  EXPECT_NE(::fcntl(STDIN_FILENO, F_GETFD), -1);
  // The name stays bound after the close; the direction of the open picks the standard handle.
  open_output(file);
  EXPECT_EQ(file.handle, STDOUT_FILENO);
  close_file(file);
  EXPECT_NE(::fcntl(STDOUT_FILENO, F_GETFD), -1);
}

}  // namespace
