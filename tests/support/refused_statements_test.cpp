// A statement with an item it cannot write or a target it cannot read into does not compile, and
// the compiler says so in one error line that names the item or target and what to write
// instead; the diagnostics lead to the statement's own line. Checked with each compiler found
// when the tests were configured.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "compiler.hpp"

namespace {

// The variables the statements use, as a program would declare them.
const std::string program_start = R"(#include <cstdint>
#include <string>
#include <string_view>

#include "console_support/console_support.hpp"

using namespace console_support;

enum class Colour { red };
double mean = 65.7;
float ratio = 1.5f;
bool flag = true;
unsigned big = 4000000000u;
long long wide = 1;
std::int16_t count = 0;
std::int32_t total = 0;
const std::int16_t limit = 20;
signed char small = 65;
char letter = 'a';
std::string text = "text";
std::string_view view = "view";
BoundedString<30> name = "name";
double numbers[5] = {};

void statement() {
)";
// The line of the statement in the program.
const auto statement_line = std::count(program_start.begin(), program_start.end(), '\n') + 1;

std::string program(const std::string& statements) {
  return program_start + statements + "\n}\n";
}

// Keeps the lines with ": error: " in them, the form GCC and Clang give an error. Notes, warnings,
// quoted source and a closing "1 error generated." are left out, so the size of the result is the
// number of errors reported. A ": fatal error: " line does not match either; empty diagnostics
// give an empty vector.
std::vector<std::string> error_lines(const std::string& diagnostics) {
  std::vector<std::string> found;
  std::istringstream lines(diagnostics);
  for (std::string line; std::getline(lines, line);) {
    if (line.find(": error: ") != std::string::npos) found.push_back(line);
  }
  return found;
}

// The result becomes part of a test name, so compiler names must be distinct and hold only
// characters GoogleTest accepts there.
std::string compiler_name(const ::testing::TestParamInfo<compiler::Compiler>& info) {
  return info.param.name;
}

// One row of the table below. The statement must stay on one line, since the test looks for a
// single line number, and the message must be the exact wording the compiler prints.
struct Refusal {
  const char* name;
  const char* statement;
  const char* message;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Refusal; without it a failing test would show the struct's raw bytes.
void PrintTo(const Refusal& refusal, std::ostream* out) {
  *out << refusal.name;
}

const char* const real = "a real is no item: write fixed(value, width, decimals)";
const char* const unsigned_integer =
    "an unsigned integer is no item: write static_cast<std::int32_t>(value), integers are "
    "written as signed 32-bit values";
// Also expected where a valid target comes first: in UnsignedTarget count is accepted and big
// alone must cause the one error.
const char* const integer_target =
    "an integer target is a std::int16_t or std::int32_t: read into one and convert";
// Shared by limit, whose type would be a valid target but for its const, and by count + 1, which
// is a temporary int.
const char* const constant = "a constant or a temporary is no target: read into a variable";

// Each row gives one test per compiler. Names must be unique and fit in a test name, and
// statements may use only what program_start declares or includes.
const Refusal refusals[] = {
    {"Real", "write_line(standard_output, \"Mean = \", mean);", real},
    {"Float", "write(standard_output, ratio);", real},
    {"RealInAField", "write_line(standard_output, field(mean, 8));", real},
    {"Bool", "write_line(standard_output, flag);",
     "a bool is no item: write a text or a char for it"},
    {"Unsigned", "write_line(standard_output, big);", unsigned_integer},
    {"UnsignedInAField", "write(standard_output, \"[\", field(big, 12), \"]\");", unsigned_integer},
    {"LongLong", "write_line(standard_output, \"n = \", wide);",
     "a long or long long is no item: write static_cast<std::int32_t>(value), integers are "
     "written as signed 32-bit values"},
    {"SignedChar", "write(standard_output, small);",
     "only a char is a character item: write static_cast<char>(value), or "
     "static_cast<std::int32_t>(value) for its number"},
    {"Pointer", "write_line(standard_output, &count);",
     "a pointer is no item (only const char* is text): write what it points to"},
    {"Enumeration", "write_line(standard_output, Colour::red);",
     "an enumeration is no item: write static_cast<std::int32_t>(value)"},
    {"OtherItem", "write_line(standard_output, standard_input);",
     "no item of a statement: write text, a char, a std::int16_t or std::int32_t, "
     "fixed(value, width, decimals) or field(value, width)"},
    {"LongLongTarget", "read_line(standard_input, wide);", integer_target},
    {"UnsignedTarget", "read(standard_input, count, big);", integer_target},
    {"FloatTarget", "read_line(standard_input, ratio);",
     "only a double is a real target: read into a double"},
    {"StringTarget", "read_line(standard_input, text);",
     "a std::string is no target: read into a BoundedString<N>, N from 1 to 255"},
    {"CharTarget", "read_line(standard_input, letter);",
     "a char is no target: read into a BoundedString<1> and take its character(1)"},
    {"BoolTarget", "read(standard_input, flag);",
     "a bool is no target: read into a std::int16_t and test it"},
    {"ConstantTarget", "read_line(standard_input, limit);", constant},
    {"TemporaryTarget", "read_line(standard_input, count + 1);", constant},
    {"OtherTarget", "read_line(standard_input, numbers);",
     "no target of a statement: read into a std::int16_t, std::int32_t, double or "
     "BoundedString<N> variable"},
};

// The tuple's order must match the generators given to Combine: the compiler first, then the
// refusal.
class RefusedStatement : public ::testing::TestWithParam<std::tuple<compiler::Compiler, Refusal>> {
};

TEST_P(RefusedStatement, FailsWithOneLineThatSaysWhatToWrite) {
  const auto& [used, refusal] = GetParam();
  const compiler::Compiled compiled = compiler::compile(used.command, program(refusal.statement));
  // GCC and Clang exit with 1 when the source has errors.
  EXPECT_EQ(compiled.exit_code, 1) << compiled.diagnostics;
  const auto errors = error_lines(compiled.diagnostics);
  // Stops the test here on any other count, because the next check reads errors[0]. A second error
  // following from the first fails too.
  ASSERT_EQ(errors.size(), 1u) << compiled.diagnostics;
  EXPECT_NE(errors[0].find(refusal.message), std::string::npos)
      << "expected: " << refusal.message << "\n"
      << compiled.diagnostics;
  EXPECT_NE(compiled.diagnostics.find("<stdin>:" + std::to_string(statement_line) + ":"),
            std::string::npos)
      << "the statement's line is not named:\n"
      << compiled.diagnostics;
}

// The same refusal runs with each compiler, so the compiler's name is added to keep the test names
// apart.
std::string refusal_name(const ::testing::TestParamInfo<RefusedStatement::ParamType>& info) {
  const auto& [used, refusal] = info.param;
  return std::string(refusal.name) + "_" + used.name;
}

// Combine pairs every compiler with every refusal: two compilers and the 20 rows would make 40
// tests.
INSTANTIATE_TEST_SUITE_P(Statements, RefusedStatement,
                         ::testing::Combine(::testing::ValuesIn(compiler::compilers()),
                                            ::testing::ValuesIn(refusals)),
                         refusal_name);

// What the refusals stand beside: every kind of item and target, bare and in fields, compiles
// without a warning, so that each refusal above comes from its statement alone.
class AcceptedStatements : public ::testing::TestWithParam<compiler::Compiler> {};

// Includes near neighbours of the refused statements: big and small pass once cast, limit is an
// item though no target, and numbers[1] is a target though the whole array is not.
TEST_P(AcceptedStatements, CompileWithoutAWarning) {
  const compiler::Compiled compiled = compiler::compile(GetParam().command, program(R"(
  write_line(standard_output, "Mean = ", fixed(mean, 5, 2), ' ', count, ' ', total, text, view);
  write(standard_output, name, field(name, 40), field(text, 8), field("x", 3), field(view, 2));
  write_line(standard_output, field(letter, 4), field(count, 6), field(total, -1), limit);
  write_line(standard_output, static_cast<std::int32_t>(big), static_cast<char>(small));
  write_line(standard_output, count);
  read_line(standard_input, count, total, mean, name);
  read(standard_input, numbers[1]);
  read_line(standard_input, count);
  read_line(standard_input);)"));
  EXPECT_EQ(compiled.exit_code, 0) << compiled.diagnostics;
  // A warning alone leaves the exit code at 0, so only empty diagnostics show that there was none.
  EXPECT_EQ(compiled.diagnostics, "");
}

INSTANTIATE_TEST_SUITE_P(Compilers, AcceptedStatements, ::testing::ValuesIn(compiler::compilers()),
                         compiler_name);

}  // namespace
