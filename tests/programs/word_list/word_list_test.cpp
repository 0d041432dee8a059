#include <gtest/gtest.h>

#include <algorithm>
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

}  // namespace
