#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "transcript.hpp"

namespace {

using transcript::Case;
using Words = std::vector<std::string>;

const std::string count_prompt = "\r\nInput number of words to input: ";

std::string typed(const Words& words, const std::string& count = "") {
  std::string input = (count.empty() ? std::to_string(words.size()) : count) + "\n";
  for (const auto& word : words) input += word + "\n";
  return input;
}

std::string word_prompts(std::size_t count) {
  std::string output = count_prompt + "\r\n";
  for (std::size_t n = 1; n <= count; ++n) output += "Input word N" + std::to_string(n) + ": ";
  return output;
}

std::string new_list(const Words& words) {
  std::string output = "\r\nNew List:\r\n\r\n";
  for (std::size_t n = 1; n <= words.size(); ++n) {
    output += "Word N" + std::to_string(n) + ": " + words[n - 1] + "\r\n";
  }
  return output;
}

// A run that types `words` and ends with one more Enter.
Case chain(const std::string& name, const Words& words, const Words& expected) {
  return Case{name, typed(words) + "\n", word_prompts(words.size()) + new_list(expected)};
}

const std::string refused = count_prompt + "\r\n\r\nIncorrect word number entered.\r\n";

const std::string thirty = "abcdefghijklmnopqrstuvwxyzabcd";

class WordListTranscript : public ::testing::TestWithParam<Case> {};

TEST_P(WordListTranscript, MatchesByteForByte) {
  transcript::expect_transcript(WORD_LIST, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Chains, WordListTranscript,
    ::testing::Values(chain("letter_advance_runs_on_and_wraps",
                            {"tree", "apple", "egg", "bear", "rat"},
                            {"apple", "egg", "rat", "tree", "bear"}),
                      chain("smaller_of_two_words_with_the_wanted_letter",
                            {"dog", "cat", "tiger", "goose", "rabbit", "eagle", "tapir"},
                            {"cat", "tapir", "rabbit", "tiger", "dog", "goose", "eagle"}),
                      chain("wrap_passes_a_used_letter", {"cab", "bad", "dab", "ace"},
                            {"ace", "bad", "dab", "cab"}),
                      chain("upper_case_word_is_the_smallest",
                            {"well", "lamp", "pear", "ripe", "Eel"},
                            {"Eel", "lamp", "pear", "ripe", "well"}),
                      chain("equal_words_both_listed", {"abc", "abc"}, {"abc", "abc"}),
                      chain("one_word", {"zebra"}, {"zebra"}),
                      chain("first_is_the_smallest_whatever_it_ends_in",
                            {"ox", "ant", "tan", "nut"}, {"ant", "tan", "nut", "ox"}),
                      chain("word_cut_at_30_characters", {thirty + "efgh", "dog"}, {thirty, "dog"}),
                      Case{"input_ends_at_the_final_wait", typed({"tree", "egg"}),
                           word_prompts(2) + new_list({"egg", "tree"})}),
    transcript::case_name);

// Input the chain rule alone cannot finish: when the letter advance has passed "z" twice, the
// smallest remaining word follows instead.
INSTANTIATE_TEST_SUITE_P(
    Unreachable, WordListTranscript,
    ::testing::Values(
        chain("upper_case_initial_after_the_letters", {"Ant", "Emu", "ape", "zoo"},
              {"Ant", "zoo", "ape", "Emu"}),
        chain("upper_case_initial_reached_by_the_advance", {"Cow", "xB", "Ax"},
              {"Ax", "xB", "Cow"}),
        chain("digit_initial", {"9lives", "star", "7up"}, {"7up", "star", "9lives"}),
        chain("empty_word_first_then_the_smallest", {"tree", "", "Zed"}, {"", "Zed", "tree"}),
        chain("empty_words_follow_each_other", {"x", "", "b", ""}, {"", "", "b", "x"}),
        chain("only_empty_words", {"", "", ""}, {"", "", ""}),
        Case{"input_ends_before_the_last_words", "4\nmoon\nnest\n",
             word_prompts(4) + new_list({"", "", "moon", "nest"})},
        Case{"input_ends_after_the_count", "3\n", word_prompts(3) + new_list({"", "", ""})}),
    transcript::case_name);

INSTANTIATE_TEST_SUITE_P(
    Errors, WordListTranscript,
    ::testing::Values(Case{"count_of_zero", "0\n\n", refused, 1},
                      Case{"negative_count", "-3\n\n", refused, 1},
                      Case{"negative_count_and_input_ends", "-1\n", refused, 1},
                      Case{"count_that_is_not_an_integer", "five\n",
                           count_prompt + transcript::report(106, 2), 106},
                      Case{"no_count_at_all", "", count_prompt + transcript::report(106, 2), 106}),
    transcript::case_name);

// Words of every kind: lower-case, upper-case and digit initials, punctuation, empty words and
// words longer than 30 characters.
std::string random_word(std::mt19937& generator) {
  const std::string initials = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789#~";
  const std::string letters = "abcdefghijklmnopqrstuvwxyzAZ09";
  std::uniform_int_distribution<int> kind(0, 9), length(0, 5), long_length(31, 40);
  std::uniform_int_distribution<std::size_t> initial(0, initials.size() - 1),
      letter(0, letters.size() - 1);
  const int chosen = kind(generator);
  if (chosen == 0) return "";
  std::string word(1, initials[initial(generator)]);
  const int more = chosen == 1 ? long_length(generator) : length(generator);
  for (int k = 0; k < more; ++k) word += letters[letter(generator)];
  return word;
}

struct Listing {
  Words words;
  bool well_formed = false;
};

Listing listing_of(const std::string& output, std::size_t count) {
  Listing listing;
  const std::string head = word_prompts(count) + "\r\nNew List:\r\n\r\n";
  if (output.compare(0, head.size(), head) != 0) return listing;
  std::size_t at = head.size();
  for (std::size_t n = 1; n <= count; ++n) {
    const std::string label = "Word N" + std::to_string(n) + ": ";
    const std::size_t end = output.find("\r\n", at);
    if (output.compare(at, label.size(), label) != 0 || end == std::string::npos) return listing;
    listing.words.push_back(output.substr(at + label.size(), end - at - label.size()));
    at = end + 2;
  }
  listing.well_formed = at == output.size();
  return listing;
}

// Every word typed is listed once, the smallest first, and whenever a remaining word begins with
// the last letter of the word before, the next word is the smallest such word (after an empty
// word: another empty word).
void expect_word_chain(const Words& stored, const Words& listed) {
  ASSERT_EQ(listed.size(), stored.size());
  EXPECT_EQ(listed.front(), *std::min_element(stored.begin(), stored.end()));
  Words remaining = stored;
  for (std::size_t n = 0; n < listed.size(); ++n) {
    const auto taken = std::find(remaining.begin(), remaining.end(), listed[n]);
    ASSERT_NE(taken, remaining.end()) << "word " << n + 1 << " \"" << listed[n] << "\"";
    remaining.erase(taken);
    if (n + 1 == listed.size()) continue;
    // An empty word ends in no letter; only another empty word "begins" with none.
    const std::string last = listed[n].substr(listed[n].empty() ? 0 : listed[n].size() - 1);
    std::string smallest;
    bool any = false;
    for (const auto& word : remaining) {
      if (word.substr(0, 1) == last && (!any || word < smallest)) {
        smallest = word;
        any = true;
      }
    }
    if (any) {
      EXPECT_EQ(listed[n + 1], smallest) << "after \"" << listed[n] << "\"";
    }
  }
}

TEST(WordListChain, EndsWithEveryWordOnceOnMixedInput) {
  std::mt19937 generator(20240611);
  for (const std::size_t count : {1u, 2u, 7u, 30u, 64u, 99u, 100u, 100u, 100u}) {
    Words stored;
    std::string input = std::to_string(count) + "\n";
    // Some runs end their input early; the words not typed are read as empty.
    const std::size_t typed_count = count >= 30 && count % 2 == 0 ? count - 7 : count;
    for (std::size_t n = 0; n < count; ++n) {
      const std::string word = n < typed_count ? random_word(generator) : "";
      if (n < typed_count) input += word + "\n";
      stored.push_back(word.substr(0, 30));
    }
    if (typed_count == count) input += "\n";
    SCOPED_TRACE("count " + std::to_string(count) + ", input:\n" + input);
    const auto run = transcript::run(WORD_LIST, Case{"", input}, std::chrono::seconds(10));
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, 0);
    const Listing listing = listing_of(run.output, count);
    ASSERT_TRUE(listing.well_formed) << run.output;
    expect_word_chain(stored, listing.words);
  }
}

TEST(WordListChain, EveryWordWithAnUpperCaseInitial) {
  Words words;
  std::string input = "100\n";
  for (int n = 0; n < 100; ++n) {
    words.push_back(std::string(1, static_cast<char>('A' + n % 26)) + std::to_string(n % 40) + "q");
    input += words.back() + "\n";
  }
  const auto run = transcript::run(WORD_LIST, Case{"", input + "\n"}, std::chrono::seconds(10));
  ASSERT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_code, 0);
  const Listing listing = listing_of(run.output, words.size());
  ASSERT_TRUE(listing.well_formed) << run.output;
  // Every word ends in a letter that no word begins with, so each next word is the smallest
  // remaining one.
  std::sort(words.begin(), words.end());
  EXPECT_EQ(listing.words, words);
}

// The chain as the program's scan defines it, transcribed directly: for each next word a walk
// of every input word, advancing the letter until some remaining word begins with it. Beyond
// the letters the program's own rules: a taken word is marked used (a typed word may be empty),
// only an empty word follows an empty word directly, and once the advance has passed "z" twice
// the smallest remaining word follows.
Words scan_chain(const Words& words) {
  const std::size_t count = words.size();
  std::vector<bool> used(count, false);
  Words chain;
  std::size_t best_position = 0;
  for (std::size_t position = 1; position < count; ++position) {
    if (words[best_position] > words[position]) best_position = position;
  }
  chain.push_back(words[best_position]);
  used[best_position] = true;
  while (chain.size() < count) {
    const std::string& last = chain.back();
    std::string letter = last.substr(last.empty() ? 0 : last.size() - 1);
    bool found = false;
    int passes_beyond_z = 0;
    for (;;) {
      for (std::size_t position = 0; position < count; ++position) {
        if (!used[position] && words[position].substr(0, 1) == letter &&
            (!found || words[position] < words[best_position])) {
          found = true;
          best_position = position;
        }
      }
      if (found) break;
      const int code = letter.empty() ? 0 : static_cast<unsigned char>(letter[0]);
      letter = std::string(1, static_cast<char>((code + 1) % 256));
      if (static_cast<unsigned char>(letter[0]) > 'z') {
        letter = "a";
        if (++passes_beyond_z == 2) break;
      }
    }
    if (!found) {
      for (std::size_t position = 0; position < count; ++position) {
        if (!used[position] && (!found || words[position] < words[best_position])) {
          found = true;
          best_position = position;
        }
      }
    }
    chain.push_back(words[best_position]);
    used[best_position] = true;
  }
  return chain;
}

// Few initials, so that letters repeat, the advance runs and wraps past "z": lower and upper
// case, digits, characters beyond "z" and below "a", empty words, and words typed twice.
std::string small_word(std::mt19937& generator, const Words& earlier) {
  // Byte 255 and byte 0 for the wrap of the codes from 255 to 0.
  const std::string initials = std::string("abyzABZ09~\x01\xe9\xff") + '\0';
  const std::string letters = "abyzAZ0\xff";
  std::uniform_int_distribution<int> kind(0, 9), length(0, 3);
  std::uniform_int_distribution<std::size_t> initial(0, initials.size() - 1),
      letter(0, letters.size() - 1);
  const int chosen = kind(generator);
  if (chosen == 0) return "";
  if (chosen == 1 && !earlier.empty()) {
    return earlier[std::uniform_int_distribution<std::size_t>(0, earlier.size() - 1)(generator)];
  }
  std::string word(1, initials[initial(generator)]);
  for (int k = length(generator); k > 0; --k) word += letters[letter(generator)];
  return word;
}

TEST(WordListChain, SameAsTheScanOnRandomSmallInput) {
  std::mt19937 generator(20261222);
  std::uniform_int_distribution<std::size_t> draw_count(1, 24);
  for (int run = 0; run < 300; ++run) {
    const std::size_t count = draw_count(generator);
    // Every eighth run ends its input early: the words not typed are read as empty.
    const std::size_t typed_count = run % 8 == 7 ? count / 2 : count;
    Words stored;
    std::string input = std::to_string(count) + "\n";
    for (std::size_t n = 0; n < typed_count; ++n) {
      stored.push_back(small_word(generator, stored));
      input += stored.back() + "\n";
    }
    stored.resize(count);
    if (typed_count == count) input += "\n";
    const std::string expected = word_prompts(count) + new_list(scan_chain(stored));
    const auto ran = transcript::run(WORD_LIST, Case{"", input}, std::chrono::seconds(10));
    ASSERT_FALSE(ran.timed_out) << input;
    ASSERT_EQ(ran.exit_code, 0) << input;
    ASSERT_EQ(ran.output, expected) << "input:\n" << input;
  }
}

// The longest lists the count allows, on input that makes a scan of the whole list per letter
// tried slow: each must take a small share of the deadline.
struct LongList {
  std::string name;
  std::function<std::string(std::mt19937&)> word;  // none: the input ends early
  // What the listing must be, from the words as stored.
  std::function<void(const Words& stored, const Words& listed)> check;
};

std::string lower_case_word(std::mt19937& generator, char initial) {
  std::uniform_int_distribution<int> length(0, 9), letter('a', 'z');
  std::string word(1, initial != 0 ? initial : static_cast<char>(letter(generator)));
  for (int k = length(generator); k > 0; --k) word += static_cast<char>(letter(generator));
  return word;
}

void expect_all_listed(const Words& stored, const Words& listed) {
  Words typed = stored, shown = listed;
  std::sort(typed.begin(), typed.end());
  std::sort(shown.begin(), shown.end());
  EXPECT_TRUE(typed == shown) << "the listing is not the words typed";
  EXPECT_EQ(listed.front(), typed.front());
}

void expect_sorted(const Words& stored, const Words& listed) {
  Words typed = stored;
  std::sort(typed.begin(), typed.end());
  EXPECT_TRUE(typed == listed) << "the listing is not in ascending order";
}

void PrintTo(const LongList& list, std::ostream* out) {
  *out << list.name;
}

class WordListLongList : public ::testing::TestWithParam<LongList> {};

TEST_P(WordListLongList, EndsWellWithinTheDeadline) {
  constexpr std::size_t count = 32767;
  std::mt19937 generator(1);
  Words stored(count);
  std::string input = std::to_string(count) + "\n";
  if (GetParam().word) {
    for (auto& word : stored) {
      word = GetParam().word(generator);
      input += word + "\n";
    }
    input += "\n";
  }
  const auto ran = transcript::run(WORD_LIST, Case{"", input}, std::chrono::seconds(15));
  ASSERT_FALSE(ran.timed_out);
  EXPECT_EQ(ran.exit_code, 0);
  const Listing listing = listing_of(ran.output, count);
  ASSERT_TRUE(listing.well_formed);
  GetParam().check(stored, listing.words);
}

INSTANTIATE_TEST_SUITE_P(
    Longest, WordListLongList,
    ::testing::Values(
        LongList{"random_words", [](std::mt19937& g) { return lower_case_word(g, 0); },
                 expect_all_listed},
        // Every word is the smallest remaining one with the wanted letter after the advance.
        LongList{"one_first_letter", [](std::mt19937& g) { return lower_case_word(g, 's'); },
                 expect_sorted},
        LongList{"equal_words", [](std::mt19937&) { return std::string("same"); }, expect_sorted},
        // The advance walks from byte 1 up to "Z" for every word.
        LongList{"advance_from_byte_1", [](std::mt19937&) { return std::string("Z\x01"); },
                 expect_sorted},
        // No advance ever reaches an upper-case or a digit initial.
        LongList{"upper_case_initials",
                 [](std::mt19937& g) {
                   const auto initial = static_cast<char>('A' + g() % 26);
                   return initial + lower_case_word(g, 0);
                 },
                 expect_sorted},
        LongList{"digit_initials",
                 [](std::mt19937& g) {
                   const auto initial = static_cast<char>('0' + g() % 10);
                   return initial + lower_case_word(g, 0);
                 },
                 expect_sorted},
        LongList{"input_ends_after_the_count", nullptr, expect_sorted}),
    [](const ::testing::TestParamInfo<LongList>& info) { return info.param.name; });

}  // namespace
