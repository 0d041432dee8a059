// The library's number conversions against the standard library's to_chars and from_chars, in
// one run, on Linux and on Windows (the MinGW build under Wine) alike. Each pair is timed over
// the same table of a million items, ours and the peer's taking turns, and the table gives the
// median time per item of each and their ratio.
//   conversion_benchmarks [--min-time=SECONDS] [--repetitions=N] [--filter=TEXT]

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "console_support/input.hpp"
#include "console_support/output.hpp"
#include "console_support/text_file.hpp"

using namespace console_support;

namespace {

constexpr std::size_t table_size = 1'000'000;

// Keeps a value, or what a pointer points to, from being optimised away.
template <class Value>
void keep(const Value& value) {
  asm volatile("" : : "r,m"(value) : "memory");
}

// Areas and averages of everyday size, with a share of large and of negative values.
const std::vector<double>& real_table() {
  static const std::vector<double> table = [] {
    std::mt19937_64 generator(20261222);
    std::uniform_real_distribution<double> area(0, 10'000), average(1, 5), large(1e5, 1e6);
    std::vector<double> values(table_size);
    for (std::size_t i = 0; i < values.size(); ++i) {
      const std::size_t kind = i % 20;
      double value = kind < 12   ? area(generator)
                     : kind < 17 ? average(generator)
                                 : large(generator);
      if (kind == 19 || kind == 11) value = -value;
      values[i] = value;
    }
    return values;
  }();
  return table;
}

// Values of 10^36 and more, which are written in scientific notation: magnitudes spread evenly
// over the exponents up to the largest double's.
const std::vector<double>& large_table() {
  static const std::vector<double> table = [] {
    std::mt19937_64 generator(20261223);
    std::uniform_real_distribution<double> exponent(36, 308);
    std::vector<double> values(table_size);
    for (auto& value : values) value = std::pow(10.0, exponent(generator));
    return values;
  }();
  return table;
}

template <class Integer>
const std::vector<std::int32_t>& integer_table() {
  static const std::vector<std::int32_t> table = [] {
    std::mt19937 generator(20261222);
    std::uniform_int_distribution<Integer> draw;
    std::vector<std::int32_t> values(table_size);
    for (auto& value : values) value = draw(generator);
    return values;
  }();
  return table;
}

// An output TextFile whose bytes are taken and dropped, with no system call.
bool drop(void*, const char*, std::size_t) {
  return true;
}
const Transfer dropping{nullptr, &drop, nullptr};

struct DroppingFile {
  TextFile file;
  DroppingFile() {
    io_result = 0;
    file.mode = FileMode::output;
    file.transfer = &dropping;
  }
};

// A peer's text goes into a buffer of the same size, emptied when full.
struct DroppingBuffer {
  std::vector<char> bytes = std::vector<char>(text_buffer_capacity);
  std::size_t end = 0;
  char* room(std::size_t size) {
    if (end + size > bytes.size()) {
      keep(bytes.data());
      end = 0;
    }
    return bytes.data() + end;
  }
};

// Everyday values in fixed notation, or large ones in scientific notation.
enum class Values { everyday, large };

const std::vector<double>& values_of(Values kind) {
  return kind == Values::everyday ? real_table() : large_table();
}

template <int width, int decimals, Values kind>
void write_real_library() {
  DroppingFile out;
  for (double value : values_of(kind)) write_real(out.file, value, width, decimals);
}

// std::to_chars with the same number of decimals (or 15 after the point in scientific
// notation, as ours writes it), then the same field rule.
template <int width, int decimals, Values kind>
void write_real_to_chars() {
  DroppingBuffer out;
  constexpr auto format =
      kind == Values::everyday ? std::chars_format::fixed : std::chars_format::scientific;
  constexpr int precision = kind == Values::everyday ? decimals : 15;
  for (double value : values_of(kind)) {
    char text[400];
    const auto result = std::to_chars(text, text + sizeof text, value, format, precision);
    const auto length = static_cast<std::size_t>(result.ptr - text);
    const std::size_t pad = length < width ? width - length : 0;
    char* at = out.room(400);
    std::memset(at, ' ', pad);
    std::memcpy(at + pad, text, length);
    out.end += pad + length;
  }
  keep(out.bytes.data());
}

template <class Integer>
void write_integer_library() {
  DroppingFile out;
  for (std::int32_t value : integer_table<Integer>()) write_integer(out.file, value, 0);
}

template <class Integer>
void write_integer_to_chars() {
  DroppingBuffer out;
  for (std::int32_t value : integer_table<Integer>()) {
    char* at = out.room(16);
    out.end += static_cast<std::size_t>(std::to_chars(at, at + 16, value).ptr - at);
  }
  keep(out.bytes.data());
}

// Tokens one per line, as a number file holds them: integers, or reals written like %.2f
// ("1234.57") or like %.6e ("1.234568e+03").
enum class Tokens { integer, fixed, scientific };

template <Tokens style>
const std::string& token_text() {
  static const std::string text = [] {
    std::string lines;
    char token[64];
    for (std::size_t i = 0; i < table_size; ++i) {
      if constexpr (style == Tokens::fixed) {
        std::snprintf(token, sizeof token, "%.2f\n", real_table()[i]);
      } else if constexpr (style == Tokens::scientific) {
        std::snprintf(token, sizeof token, "%.6e\n", real_table()[i]);
      } else {
        std::snprintf(token, sizeof token, "%d\n", integer_table<std::int32_t>()[i]);
      }
      lines += token;
    }
    return lines;
  }();
  return text;
}

struct MemorySource {
  const std::string* text;
  std::size_t next = 0;
};

std::size_t read_memory(void* context, char* data, std::size_t size, std::uint16_t&) {
  auto& source = *static_cast<MemorySource*>(context);
  const std::size_t count = std::min(size, source.text->size() - source.next);
  std::memcpy(data, source.text->data() + source.next, count);
  source.next += count;
  return count;
}

template <Tokens style>
void read_library() {
  io_result = 0;
  MemorySource source{&token_text<style>()};
  const Transfer transfer{&read_memory, nullptr, &source};
  static TextFile file;
  file = TextFile{};
  file.mode = FileMode::input;
  file.transfer = &transfer;
  for (std::size_t i = 0; i < table_size; ++i) {
    if constexpr (style == Tokens::integer) {
      keep(read_integer(file));
    } else {
      keep(read_real(file));
    }
    read_line_end(file);
  }
}

template <Tokens style>
void read_from_chars() {
  using Value = std::conditional_t<style == Tokens::integer, std::int32_t, double>;
  const std::string& text = token_text<style>();
  const char* at = text.data();
  const char* end = text.data() + text.size();
  for (std::size_t i = 0; i < table_size; ++i) {
    Value value{};
    at = std::from_chars(at, end, value).ptr + 1;
    keep(value);
  }
}

struct Pair {
  const char* what;
  void (*ours)();
  void (*peer)();
};

const Pair pairs[] = {
    {"write_real 0:2 vs to_chars", write_real_library<0, 2, Values::everyday>,
     write_real_to_chars<0, 2, Values::everyday>},
    {"write_real 5:2 vs to_chars", write_real_library<5, 2, Values::everyday>,
     write_real_to_chars<5, 2, Values::everyday>},
    {"write_real 2:1 vs to_chars", write_real_library<2, 1, Values::everyday>,
     write_real_to_chars<2, 1, Values::everyday>},
    {"write_real 12:6 vs to_chars", write_real_library<12, 6, Values::everyday>,
     write_real_to_chars<12, 6, Values::everyday>},
    {"write_real 0:15 vs to_chars", write_real_library<0, 15, Values::everyday>,
     write_real_to_chars<0, 15, Values::everyday>},
    {"write_real 5:2 of 1e36..1e308 vs to_chars", write_real_library<5, 2, Values::large>,
     write_real_to_chars<5, 2, Values::large>},
    {"write_integer 16-bit vs to_chars", write_integer_library<std::int16_t>,
     write_integer_to_chars<std::int16_t>},
    {"write_integer 32-bit vs to_chars", write_integer_library<std::int32_t>,
     write_integer_to_chars<std::int32_t>},
    {"read_integer vs from_chars", read_library<Tokens::integer>, read_from_chars<Tokens::integer>},
    {"read_real %.2f tokens vs from_chars", read_library<Tokens::fixed>,
     read_from_chars<Tokens::fixed>},
    {"read_real %.6e tokens vs from_chars", read_library<Tokens::scientific>,
     read_from_chars<Tokens::scientific>},
};

// Seconds for `passes` passes over the table.
double seconds(void (*pass)(), int passes) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < passes; ++i) pass();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Nanoseconds per item of one repetition: as many passes as fill the minimum time.
double nanoseconds_per_item(void (*pass)(), double min_time) {
  const double once = seconds(pass, 1);
  const int passes = std::max(1, static_cast<int>(std::ceil(min_time / std::max(once, 1e-6))));
  return seconds(pass, passes) / passes / table_size * 1e9;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[(values.size() - 1) / 2];
}

// Under Wine the Linux files are on drive Z:.
std::string cpu_model() {
  for (const char* name : {"/proc/cpuinfo", "Z:/proc/cpuinfo"}) {
    std::ifstream info(name);
    for (std::string line; std::getline(info, line);) {
      if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
    }
  }
  return "unknown processor";
}

}  // namespace

int main(int argc, char** argv) {
  double min_time = 0.5;
  int repetitions = 5;
  std::string filter;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.rfind("--min-time=", 0) == 0) {
      min_time = std::atof(argument.c_str() + 11);
    } else if (argument.rfind("--repetitions=", 0) == 0) {
      repetitions = std::max(1, std::atoi(argument.c_str() + 14));
    } else if (argument.rfind("--filter=", 0) == 0) {
      filter = argument.substr(9);
    } else {
      std::fprintf(stderr, "usage: %s [--min-time=S] [--repetitions=N] [--filter=TEXT]\n", argv[0]);
      return 2;
    }
  }

  std::printf(
      "machine: %s, %u cores; %s build; median of %d repetitions, ours and the peer's "
      "alternating\n",
      cpu_model().c_str(), std::thread::hardware_concurrency(), BUILD_KIND, repetitions);
  std::printf("%-44s %14s %14s %9s  %s\n", "benchmark", "ours", "peer", "ours/peer", "goal");
  for (const Pair& pair : pairs) {
    if (std::string(pair.what).find(filter) == std::string::npos) continue;
    // One pass each first: the tables are built, the caches and the branches warm.
    pair.ours();
    pair.peer();
    std::vector<double> ours, peer;
    for (int r = 0; r < repetitions; ++r) {
      if (r % 2 == 0) {
        ours.push_back(nanoseconds_per_item(pair.ours, min_time));
        peer.push_back(nanoseconds_per_item(pair.peer, min_time));
      } else {
        peer.push_back(nanoseconds_per_item(pair.peer, min_time));
        ours.push_back(nanoseconds_per_item(pair.ours, min_time));
      }
    }
    const double our_time = median(ours), peer_time = median(peer);
    const double ratio = our_time / peer_time;
    char our_text[32], peer_text[32];
    std::snprintf(our_text, sizeof our_text, "%.1f ns", our_time);
    std::snprintf(peer_text, sizeof peer_text, "%.1f ns", peer_time);
    std::printf("%-44s %14s %14s %9.2f  <= 1.00 %s\n", pair.what, our_text, peer_text, ratio,
                ratio <= 1.0 ? "met" : "not met");
    std::fflush(stdout);
  }
}
