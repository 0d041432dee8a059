// The reference manual page console_support(3) names every public declaration of the installed
// headers: what a program may use at the namespace's top level and at the global one, the public
// members of its types, and the macros. Inner namespaces (items, detail, integer_text) are the
// statements' own workings and stay out.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string read_text(const std::filesystem::path& path) {
  // A file that cannot be opened gives empty text, not an error. For the manual page that leaves
  // no bold words, so the comparison at the end reports every name as missing.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The headers' code without comments, string literals or preprocessor lines; the macros that the
// preprocessor lines define go to `macros`.
std::string code_of(const std::string& header, std::set<std::string>& macros) {
  std::string code;
  std::istringstream lines(header);
  const std::regex define(R"(^\s*#\s*define\s+(\w+))");
  // Directives go first, line by line, because the pass below works on characters and no longer
  // knows where a line began. Only the name after a define is kept: "#define VERSION_MAJOR 1" adds
  // VERSION_MAJOR.
  for (std::string line; std::getline(lines, line);) {
    std::smatch found;
    if (std::regex_search(line, found, define)) macros.insert(found[1]);
    if (line.find_first_not_of(" \t") != std::string::npos &&
        line[line.find_first_not_of(" \t")] == '#') {
      continue;
    }
    // getline drops the line end, so it is put back. The search for the end of a // comment relies
    // on finding one, even on the last line.
    code += line + "\n";
  }
  std::string plain;
  for (std::size_t i = 0; i < code.size(); ++i) {
    if (code.compare(i, 2, "//") == 0) {
      // Stops one short of the line end, so that the loop's own step lands on it and it is copied.
      // The words on either side of the comment then stay apart.
      i = code.find('\n', i) - 1;
    } else if (code.compare(i, 2, "/*") == 0) {
      i = code.find("*/", i) + 1;
    } else if (code[i] == '"' || (code[i] == '\'' && (i == 0 || !std::isalnum(code[i - 1])))) {
      // A literal; a ' after a digit separates digits.
      const char quote = code[i];
      // The character after a backslash is passed over, so an escaped quote does not end the
      // literal.
      for (++i; code[i] != quote; ++i) {
        if (code[i] == '\\') ++i;
      }
      // A 0 stands in for the whole literal, so brackets and semicolons inside it cannot be taken
      // for structure. The member text = "not(a) declaration;" becomes text = 0 and still reads as
      // a variable with an initialiser.
      plain += "0";
    } else {
      plain += code[i];
    }
  }
  return plain;
}

// Removes `word` followed by a bracketed part (template <...>, requires (...), [[...]]).
std::string without_bracketed(std::string text, const std::string& word, char open, char close) {
  // Each round removes one occurrence, from the word to the bracket that closes the first one
  // opened after it. Counting the depth keeps nested brackets together: in "template <class A =
  // B<int>> class C" the depth goes 1, 2, 1, 0, and " class C" is left.
  for (std::size_t at; (at = text.find(word)) != std::string::npos;) {
    std::size_t i = text.find(open, at + word.size());
    // With no opening bracket after the word there is nothing to match, so the search ends and the
    // text stays as it is.
    if (i == std::string::npos) break;
    int depth = 0;
    std::size_t end = i;
    for (; end < text.size(); ++end) {
      if (text[end] == open) ++depth;
      if (text[end] == close && --depth == 0) break;
    }
    text.erase(at, end + 1 - at);
  }
  return text;
}

// The name one declaration declares, or nothing for what declares none of its own (a
// constructor, a friend, a static_assert).
std::string declared_name(std::string declaration, const std::string& type_name) {
  // The patterns for types, aliases and concepts are anchored at the start, so a template head has
  // to go before they are tried. Its parameters would also offer words such as class and names
  // that are not the declared one.
  declaration = without_bracketed(declaration, "template", '<', '>');
  declaration = without_bracketed(declaration, "requires", '(', ')');
  declaration = without_bracketed(declaration, "[[", '[', ']');
  declaration = without_bracketed(declaration, "alignas", '(', ')');
  std::smatch found;
  static const std::regex type(R"(^\s*(?:struct|class|enum\s+class|enum|union)\s+(\w+))");
  static const std::regex alias(R"(^\s*using\s+(\w+)\s*=)");
  static const std::regex concept_name(R"(^\s*concept\s+(\w+))");
  static const std::regex skipped(R"(^\s*(?:static_assert|friend|using\s+namespace)\b)");
  static const std::regex operator_name(R"(\boperator\s*([^\s(]+)\s*\()");
  static const std::regex function_pointer(R"(\(\s*\*\s*(\w+)\s*\)\s*\()");
  static const std::regex function(R"((~?\w+)\s*\()");
  static const std::regex variable(R"((\w+)\s*(?:\[[^\]]*\]\s*)?(?:=|\{|;|$))");
  // The order of these tests matters, as the later patterns are looser and would match the earlier
  // forms too. A static_assert, for one, looks like a function of that name.
  if (std::regex_search(declaration, found, skipped)) return "";
  if (std::regex_search(declaration, found, type)) return found[1];
  if (std::regex_search(declaration, found, alias)) return found[1];
  if (std::regex_search(declaration, found, concept_name)) return found[1];
  if (std::regex_search(declaration, found, operator_name)) return found[1];
  // Has to come before the function pattern: in "bool (*hook)(void* context, int size)" that one
  // would find "bool (" first and give bool as the name.
  if (std::regex_search(declaration, found, function_pointer)) return found[1];
  // A parenthesis before any = marks a function, so "void f(int n = 0)" gives f. With the = first,
  // as in "int n = f(1)", the parenthesis belongs to the initialiser and the variable pattern
  // below gives n.
  const std::size_t assignment = declaration.find('=');
  const std::size_t parenthesis = declaration.find('(');
  if (parenthesis != std::string::npos &&
      (assignment == std::string::npos || parenthesis < assignment)) {
    if (!std::regex_search(declaration, found, function)) return "";
    const std::string name = found[1];
    // Constructors and destructors are recognised by the name of the type around them. Outside a
    // type type_name is empty and nothing is dropped here.
    return name == type_name || name == "~" + type_name ? "" : name;
  }
  // The caller cuts the text off before the ; or {, so the name is often the last word and matches
  // at the end of the text: "extern std::uint16_t pending" gives pending.
  if (std::regex_search(declaration, found, variable)) return found[1];
  return "";
}

// The public names that `code` declares (see the top of the file).
std::set<std::string> public_names(const std::string& code) {
  std::set<std::string> names;
  // One scope per open brace: a namespace (public only when it is console_support or the global
  // one), a type (with its access), or a body whose insides declare nothing.
  struct Scope {
    enum Kind { namespace_scope, type_scope, enumeration, body } kind;
    bool is_public;
    // Set for type scopes only; declared_name needs it to tell a constructor from a function.
    std::string type_name;
  };
  std::vector<Scope> scopes;
  std::string declaration;
  static const std::regex namespace_head(R"(^\s*(?:inline\s+)?namespace\s*([\w:]*)\s*$)");
  static const std::regex type_head(R"(^\s*(struct|class|union)\s+(\w+))");
  static const std::regex enum_head(R"(^\s*enum\b)");
  static const std::regex access(R"(^\s*(public|private|protected)\s*$)");
  // Answers for the innermost scope at the moment of the call, so a declaration has to be noted
  // before the scope it opens is pushed. No open scope means the global namespace, which is
  // public.
  const auto declares_here = [&] {
    if (scopes.empty()) return true;
    const Scope& scope = scopes.back();
    return scope.kind != Scope::body && scope.is_public;
  };
  const auto note = [&](const std::string& text) {
    if (!declares_here()) return;
    const std::string type_name = scopes.empty() ? "" : scopes.back().type_name;
    const std::string name = declared_name(text, type_name);
    if (!name.empty()) names.insert(name);
  };
  // Inside parentheses, braces, colons and semicolons are plain text of the declaration. A default
  // argument as in "void f(Mode mode = {});" therefore opens no scope, and the declaration ends at
  // the last semicolon.
  int parentheses = 0;
  for (const char c : code) {
    if (c == '(') ++parentheses;
    if (c == ')') --parentheses;
    if (parentheses > 0 || (c != '{' && c != '}' && c != ';' && c != ':')) {
      declaration += c;
      continue;
    }
    std::smatch found;
    if (c == ':') {
      // An access label, or the `::` and base-class colons that belong to a declaration.
      if (std::regex_match(declaration, found, access) && !scopes.empty() &&
          scopes.back().kind == Scope::type_scope) {
        // The label is dropped from the text, or it would become the start of the next
        // declaration. Protected members count as not public.
        scopes.back().is_public = found[1] == "public";
        declaration.clear();
      } else {
        declaration += c;
      }
      continue;
    }
    if (c == ';') {
      note(declaration);
      declaration.clear();
      continue;
    }
    if (c == '{') {
      // The type pattern is anchored at the start, so "template <std::size_t N> class Bounded" is
      // seen as a type only without its template head.
      const std::string head = without_bracketed(declaration, "template", '<', '>');
      std::smatch type;
      if (!scopes.empty() && scopes.back().kind == Scope::body) {
        // Whatever a brace inside a body opens is a body too, even a local type. It still needs a
        // scope of its own, since each closing brace removes one.
        scopes.push_back({Scope::body, false, ""});
      } else if (std::regex_match(declaration, found, namespace_head)) {
        const bool in_public = scopes.empty() || declares_here();
        // Only an outermost namespace named exactly console_support is public. One nested in it,
        // such as detail, fails the test for no open scope, and "console_support::inner" fails the
        // comparison of names.
        const bool is_public = in_public && scopes.empty() && found[1] == "console_support";
        scopes.push_back({Scope::namespace_scope, is_public, ""});
      } else if (std::regex_search(head, type, type_head) &&
                 head.find_first_of("(=") == std::string::npos) {
        // The name belongs to the scope around the type, so it is noted before the push. Members
        // of a struct or union then start out public if that scope is, those of a class start out
        // private until a label says otherwise.
        note(declaration);
        scopes.push_back({Scope::type_scope, declares_here() && type[1] != "class", type[2]});
      } else if (std::regex_search(declaration, found, enum_head)) {
        note(declaration);
        scopes.push_back({Scope::enumeration, declares_here(), ""});
      } else {
        // A function's body or a variable's initialiser: the declaration is the text before it.
        note(declaration);
        scopes.push_back({Scope::body, false, ""});
      }
      declaration.clear();
      continue;
    }
    // c == '}'
    if (!scopes.empty() && scopes.back().kind == Scope::enumeration && scopes.back().is_public) {
      // The text since the opening brace is the whole list, as commas end nothing. Only a word at
      // its start or after a comma is taken, so "closed = 1, input" gives closed and input but not
      // the 1.
      static const std::regex enumerator(R"((?:^|,)\s*(\w+))");
      for (auto it = std::sregex_iterator(declaration.begin(), declaration.end(), enumerator);
           it != std::sregex_iterator(); ++it) {
        names.insert((*it)[1]);
      }
    }
    if (!scopes.empty()) scopes.pop_back();
    // Whatever is left of a body or an enumerator list is dropped here, so the semicolon that
    // follows a type's closing brace finds an empty declaration and adds no name.
    declaration.clear();
  }
  return names;
}

std::set<std::string> public_names_of_headers(std::set<std::string>& macros) {
  std::set<std::string> names;
  // Each folder needs a console_support directory, as the iterator throws when it cannot open one.
  // Subdirectories are not entered, and a name declared in several headers counts once.
  for (const char* folder : {CONSOLE_SUPPORT_INCLUDE, CONSOLE_SUPPORT_PROCESSOR_INCLUDE,
                             CONSOLE_SUPPORT_GENERATED_INCLUDE}) {
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(folder) / "console_support")) {
      if (entry.path().extension() != ".hpp") continue;
      const auto found = public_names(code_of(read_text(entry.path()), macros));
      names.insert(found.begin(), found.end());
    }
  }
  return names;
}

// The arguments of a request line, as roff splits them: at blanks, a quoted one whole.
std::vector<std::string> arguments(const std::string& line) {
  std::vector<std::string> found;
  // Starts at the first blank and so passes over the request's own name; a line without a blank
  // has no arguments. For example, .BI "void f(" file ")" gives "void f(", "file" and ")".
  for (std::size_t i = line.find(' '); i != std::string::npos && i < line.size();) {
    i = line.find_first_not_of(' ', i);
    if (i == std::string::npos) break;
    std::size_t end;
    if (line[i] == '"') {
      end = line.find('"', i + 1);
      found.push_back(line.substr(i + 1, end - i - 1));
      // Steps past the closing quote. When that quote is missing, the argument runs to the end of
      // the line and end stays npos; adding one would wrap it to 0 and read the line again from
      // its start, without end.
      if (end != std::string::npos) ++end;
    } else {
      end = line.find(' ', i);
      found.push_back(line.substr(i, end - i));
    }
    i = end;
  }
  return found;
}

// The words the page sets in bold: \fB...\fR (or \fI, \fP) in running text, the .B lines and
// the bold arguments of .BR, .BI, .RB and .IB lines.
std::set<std::string> bold_words(const std::string& page) {
  std::string bold;
  std::istringstream lines(page);
  for (std::string line; std::getline(lines, line);) {
    const std::string request = line.substr(0, line.find(' '));
    const auto parts = arguments(line);
    if (request == ".B") {
      for (const auto& part : parts) bold += part + "\n";
    } else if (request == ".BR" || request == ".BI" || request == ".RB" || request == ".IB") {
      // These requests alternate between two fonts, and the first letter of the name tells which
      // comes first. Bold arguments are numbers 0, 2, 4 for .BR and .BI, and 1, 3, 5 for .RB and
      // .IB: ".RB ( text ," gives text.
      for (std::size_t i = request[1] == 'B' ? 0 : 1; i < parts.size(); i += 2) {
        bold += parts[i] + "\n";
      }
    }
    // Looks through every line, requests included. Bold text ends at the next font change or at
    // the end of its line; it is not followed onto the next one.
    for (std::size_t at = 0; (at = line.find("\\fB", at)) != std::string::npos; at += 3) {
      const std::size_t end = line.find("\\f", at + 3);
      bold += line.substr(at + 3, end == std::string::npos ? std::string::npos : end - at - 3);
      bold += "\n";
    }
  }
  std::set<std::string> words;
  // Text is split into identifiers, so a bold FileMode::closed covers both FileMode and closed. Of
  // the operators only <=> and == are recognised: any other that the headers declare publicly
  // would be reported as missing until it is added here.
  const std::regex word(R"([A-Za-z_]\w*|<=>|==)");
  for (auto it = std::sregex_iterator(bold.begin(), bold.end(), word); it != std::sregex_iterator();
       ++it) {
    words.insert(it->str());
  }
  return words;
}

// The page's bold words, with its text in each kind of request.
TEST(ReferenceManual, TakesTheBoldWordsOfThePage) {
  // The delimiter "page" is needed because the text itself contains a parenthesis followed by a
  // quote, which would end a plain raw string.
  const std::string page = R"page(.TP
.BI "void write_line(TextFile& " file ", " items "...)"
.B "TextFile standard_input"
Plain text, \fBio_check\fR and \fIitalic\fP, \fBhalt\fP.
.BR FileMode::closed ,
.RB ( text ,
.IR italic_only ,
)page";
  EXPECT_EQ(bold_words(page),
            (std::set<std::string>{"void", "write_line", "TextFile", "standard_input", "io_check",
                                   "halt", "FileMode", "closed", "text"}));
}

TEST(ReferenceManual, FindsTheDeclarationsOfEveryForm) {
  std::set<std::string> macros;
  const std::string header = R"(#pragma once
#define VERSION_MAJOR 1
#include <cstdint>  // not a declaration
namespace console_support {
// A comment that says void commented();
enum class Mode : std::uint8_t { closed, input };
using Handle = std::intptr_t;
inline constexpr Handle no_handle = -1;
extern std::uint16_t pending;
struct Record {
  Mode mode = Mode::closed;
  const char* text = "not(a) declaration;";
  std::array<char, 8> buffer{};
  bool (*hook)(void* context, int size) = nullptr;
};
template <std::size_t N>
class Bounded {
  static_assert(N >= 1, "a bounded string holds 1 to 255 characters");
 public:
  static constexpr std::size_t max_length = N;
  constexpr Bounded() = default;
  template <std::size_t M>
  constexpr Bounded(const Bounded<M>& other) { assign(other.view()); }
  constexpr std::size_t length() const { return length_; }
 private:
  std::uint8_t length_ = 0;
  void hidden();
};
template <std::size_t N, std::size_t M>
constexpr bool operator==(const Bounded<N>& left, const Bounded<M>& right) { return true; }
namespace detail {
bool inner(Record& record);
}  // namespace detail
template <class Value>
requires(!detail::Text<Value>) [[gnu::always_inline]] inline void write_item(Record&, const Value&) {
  int local = 0;
  if (local == 0) { local = 1; }
}
[[noreturn]] void halt(std::uint16_t code);
}  // namespace console_support
namespace console_support::inner {
void not_public();
}
void main_program();
)";
  const auto names = public_names(code_of(header, macros));
  // Left out are the constructors, length_ and hidden (private), local (in a body), inner and
  // not_public (in inner namespaces) and commented (in a comment). The global main_program counts
  // as public.
  EXPECT_EQ(names, (std::set<std::string>{"Mode", "closed", "input", "Handle", "no_handle",
                                          "pending", "Record", "mode", "text", "buffer", "hook",
                                          "Bounded", "max_length", "length", "==", "write_item",
                                          "halt", "main_program"}));
  EXPECT_EQ(macros, std::set<std::string>{"VERSION_MAJOR"});
}

TEST(ReferenceManual, NamesEveryPublicDeclaration) {
  std::set<std::string> names = {};
  std::set<std::string> macros;
  names = public_names_of_headers(macros);
  names.insert(macros.begin(), macros.end());
  // What a program of one's own needs most, found in the headers: the reading works.
  for (const char* name : {"write_line", "read_line", "TextFile", "BoundedString", "field", "fixed",
                           "io_check", "halt", "CONSOLE_SUPPORT_VERSION_MAJOR"}) {
    // Guards the comparison below: if the headers yielded no names, nothing could be missing and
    // the test would pass without having checked anything.
    EXPECT_TRUE(names.contains(name)) << name << " not found in the headers";
  }
  const auto page = bold_words(read_text(CONSOLE_SUPPORT_MANUAL_PAGE));
  std::vector<std::string> missing;
  // Both ranges must be sorted the same way, which two sets of strings are. The check goes one way
  // only: bold words on the page that no header declares are ignored.
  std::ranges::set_difference(names, page, std::back_inserter(missing));
  EXPECT_TRUE(missing.empty()) << "public declarations that console_support(3) does not name:\n  "
                               << [&] {
                                    std::string list;
                                    for (const auto& name : missing) list += name + " ";
                                    return list;
                                  }();
}

}  // namespace
