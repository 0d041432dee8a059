// The location of a run-time error tells the failing statement: every statement reports one of
// its own, however alike statements are and however the optimiser treats them, and one statement
// reports the same location however it is reached. Checked on a fixture built like the programs
// and built at each optimisation level.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "transcript.hpp"

namespace {

// The fixture as the programs are built, and at -O0 (not for Windows, whose build is always
// optimised), -O2 and -O3.
const std::vector<std::string>& fixture_builds() {
  static const std::vector<std::string> builds = [] {
    std::vector<std::string> found = {STATEMENT_SITES, STATEMENT_SITES "_o2",
                                      STATEMENT_SITES "_o3"};
    if (!transcript::command_line(STATEMENT_SITES).back().ends_with(".exe")) {
      found.push_back(STATEMENT_SITES "_o0");
    }
    return found;
  }();
  return builds;
}

// The location of the one report that `input` makes the fixture write.
std::string location(const std::string& build, const std::string& input) {
  const auto run = transcript::run(build, {.input = input});
  const auto found = transcript::error_locations(run.output);
  EXPECT_EQ(found.size(), 1u) << "input " << input << " gave\n" << run.output;
  return found.empty() ? "none" : found[0];
}

TEST(StatementSites, EveryStatementReportsALocationOfItsOwn) {
  // One failing run per statement: the first line picks the statement, the next fails it.
  const std::vector<std::string> inputs = {
      "1\nabc\n",    "2\nabc\n",     "3\nabc\n",   // the same statement in three branches
      "4\n",         "5\n",          "6\n",        // statements that end alike
      "7\n",         "8\n",                        // the same whole statement twice
      "9\nabc\n",    "10\nabc\n",                  // a loop and a loop just like it
      "11\n",        "13\n1\nabc\n",               // after a join; in a loop after a branch
      "14\nabc\n",   "15\nabc\n",    "16\nabc\n",  // routines with the same body, another routine
      "18\n1e400\n", "19\n1e400\n"};               // a real's overflow, in main and in a routine
  for (const std::string& build : fixture_builds()) {
    SCOPED_TRACE(build);
    std::map<std::string, std::string> seen;
    for (const auto& input : inputs) {
      const auto [where, inserted] = seen.emplace(location(build, input), input);
      EXPECT_TRUE(inserted) << "inputs " << where->second << " and " << input
                            << " report the same location " << where->first;
    }
  }
}

struct SameStatement {
  const char* how;
  std::string one_way;
  std::string other_way;
};

void PrintTo(const SameStatement& same, std::ostream* out) {
  *out << same.how;
}

class OneStatement : public ::testing::TestWithParam<SameStatement> {};

TEST_P(OneStatement, ReportsOneLocationWhicheverWayItIsReached) {
  for (const std::string& build : fixture_builds()) {
    SCOPED_TRACE(build);
    EXPECT_EQ(location(build, GetParam().one_way), location(build, GetParam().other_way));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, OneStatement,
    ::testing::Values(
        SameStatement{"first_and_third_pass_of_a_loop", "9\nabc\n", "9\n1\n2\nabc\n"},
        SameStatement{"either_side_of_a_join", "11\n", "12\n"},
        SameStatement{"after_either_branch_in_a_loop", "13\n2\nabc\n", "13\n2\n1\nabc\n"},
        SameStatement{"a_routine_called_with_either_constant", "16\nabc\n", "17\nabc\n"},
        SameStatement{"both_kinds_of_real_overflow", "18\n1e400\n", "18\n1e-5000\n"},
        SameStatement{"both_kinds_of_real_overflow_in_a_routine", "19\n-1e400\n", "19\n0e5000\n"}),
    [](const auto& info) { return std::string(info.param.how); });

struct RealRead {
  const char* name;
  std::string input;
  int routines;  // active routines listed in the report
};

void PrintTo(const RealRead& read, std::ostream* out) {
  *out << read.name;
}

class RealOverflow : public ::testing::TestWithParam<RealRead> {};

// The program's store of the value into its double raises the overflow, so the report has the
// shape of any other error at that statement.
TEST_P(RealOverflow, IsReportedAtTheReadingStatementLikeAnyOtherError) {
  for (const std::string& build : fixture_builds()) {
    SCOPED_TRACE(build);
    const auto run = transcript::run(build, {.input = GetParam().input});
    EXPECT_FALSE(run.signalled);
    EXPECT_EQ(run.exit_code, 205);
    EXPECT_TRUE(transcript::same_bytes(transcript::report(205, GetParam().routines), run.output));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RealOverflow,
    ::testing::Values(RealRead{"beyond_the_double_range", "18\n1e400\n", 1},
                      RealRead{"power_beyond_the_extended_range", "18\n1e-5000\n", 1},
                      RealRead{"beyond_the_double_range_in_a_routine", "19\n1e400\n", 2},
                      RealRead{"power_beyond_the_extended_range_in_a_routine", "19\n-1e-5000\n",
                               2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RealOverflow, TooSmallForADoubleIsNoError) {
  for (const std::string& build : fixture_builds()) {
    SCOPED_TRACE(build);
    const auto run = transcript::run(build, {.input = "18\n1e-400\n"});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.output, "no statement failed 0\r\n");
  }
}

}  // namespace
