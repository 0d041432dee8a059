// The library's number conversions against the standard library's, in one run. Each benchmark
// reports items per second; the table at the end gives each one's ratio to its peers.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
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

// An output TextFile whose handle discards what it is given.
struct DiscardingFile {
  TextFile file;
  DiscardingFile() {
    file.mode = FileMode::output;
    file.handle = ::open("/dev/null", O_WRONLY);
  }
  ~DiscardingFile() { ::close(static_cast<int>(file.handle)); }
};

// A peer's text goes into a buffer of the same size, emptied into /dev/null when full.
struct DiscardingBuffer {
  std::vector<char> bytes = std::vector<char>(text_buffer_capacity);
  std::size_t end = 0;
  int handle = ::open("/dev/null", O_WRONLY);
  ~DiscardingBuffer() { ::close(handle); }
  char* room(std::size_t size) {
    if (end + size > bytes.size()) {
      benchmark::DoNotOptimize(::write(handle, bytes.data(), end));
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

template <int width, int decimals, Values kind = Values::everyday>
void write_real_library(benchmark::State& state) {
  io_result = 0;
  DiscardingFile out;
  const auto& values = values_of(kind);
  for (auto _ : state) {
    for (double value : values) write_real(out.file, value, width, decimals);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}

// std::to_chars with the same number of decimals (or 15 after the point in scientific
// notation, as ours writes it), then the same field rule.
template <int width, int decimals, Values kind = Values::everyday>
void write_real_to_chars(benchmark::State& state) {
  DiscardingBuffer out;
  const auto& values = values_of(kind);
  constexpr auto format =
      kind == Values::everyday ? std::chars_format::fixed : std::chars_format::scientific;
  constexpr int precision = kind == Values::everyday ? decimals : 15;
  for (auto _ : state) {
    for (double value : values) {
      char text[400];
      const auto result = std::to_chars(text, text + sizeof text, value, format, precision);
      const auto length = static_cast<std::size_t>(result.ptr - text);
      const std::size_t pad = length < width ? width - length : 0;
      char* at = out.room(400);
      std::memset(at, ' ', pad);
      std::memcpy(at + pad, text, length);
      out.end += pad + length;
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}

template <class Integer>
void write_integer_library(benchmark::State& state) {
  io_result = 0;
  DiscardingFile out;
  const auto& values = integer_table<Integer>();
  for (auto _ : state) {
    for (std::int32_t value : values) write_integer(out.file, value, 0);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}

template <class Integer>
void write_integer_to_chars(benchmark::State& state) {
  DiscardingBuffer out;
  const auto& values = integer_table<Integer>();
  for (auto _ : state) {
    for (std::int32_t value : values) {
      char* at = out.room(16);
      out.end += static_cast<std::size_t>(std::to_chars(at, at + 16, value).ptr - at);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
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
void read_library(benchmark::State& state) {
  io_result = 0;
  const std::string& text = token_text<style>();
  for (auto _ : state) {
    MemorySource source{&text};
    Transfer transfer{&read_memory, nullptr, &source};
    TextFile file;
    file.mode = FileMode::input;
    file.transfer = &transfer;
    for (std::size_t i = 0; i < table_size; ++i) {
      if constexpr (style == Tokens::integer) {
        benchmark::DoNotOptimize(read_integer(file));
      } else {
        benchmark::DoNotOptimize(read_real(file));
      }
      read_line_end(file);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * table_size));
}

template <Tokens style>
void read_from_chars(benchmark::State& state) {
  using Value = std::conditional_t<style == Tokens::integer, std::int32_t, double>;
  const std::string& text = token_text<style>();
  for (auto _ : state) {
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (std::size_t i = 0; i < table_size; ++i) {
      Value value{};
      at = std::from_chars(at, end, value).ptr + 1;
      benchmark::DoNotOptimize(value);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * table_size));
}

// Collects each benchmark's median rate over its repetitions, and how many there were.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> medians;
  std::map<std::string, int> repetitions;
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      const auto found = run.counters.find("items_per_second");
      if (found == run.counters.end()) continue;
      if (run.run_type == Run::RT_Iteration) ++repetitions[run.run_name.str()];
      // A single repetition has no aggregates: its one rate is the median.
      if (run.run_type == Run::RT_Iteration && !medians.contains(run.run_name.str())) {
        medians[run.run_name.str()] = found->second;
      }
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        medians[run.run_name.str()] = found->second;
      }
    }
  }
};

std::string cpu_model() {
  std::ifstream info("/proc/cpuinfo");
  for (std::string line; std::getline(info, line);) {
    if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
  }
  return "unknown";
}

}  // namespace

BENCHMARK(write_real_library<0, 2>);
BENCHMARK(write_real_to_chars<0, 2>);
BENCHMARK(write_real_library<5, 2>);
BENCHMARK(write_real_to_chars<5, 2>);
BENCHMARK(write_real_library<2, 1>);
BENCHMARK(write_real_to_chars<2, 1>);
BENCHMARK(write_real_library<12, 6>);
BENCHMARK(write_real_to_chars<12, 6>);
BENCHMARK(write_real_library<0, 15>);
BENCHMARK(write_real_to_chars<0, 15>);
BENCHMARK(write_real_library<5, 2, Values::large>);
BENCHMARK(write_real_to_chars<5, 2, Values::large>);
BENCHMARK(write_integer_library<std::int16_t>);
BENCHMARK(write_integer_to_chars<std::int16_t>);
BENCHMARK(write_integer_library<std::int32_t>);
BENCHMARK(write_integer_to_chars<std::int32_t>);
BENCHMARK(read_library<Tokens::integer>);
BENCHMARK(read_from_chars<Tokens::integer>);
BENCHMARK(read_library<Tokens::fixed>);
BENCHMARK(read_from_chars<Tokens::fixed>);
BENCHMARK(read_library<Tokens::scientific>);
BENCHMARK(read_from_chars<Tokens::scientific>);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  // Each row: our time per item over the peer's; the goal is to take no longer than the peer.
  struct Row {
    const char* what;
    const char* ours;
    const char* peer;
  };
  const Row rows[] = {
      {"write_real 0:2 vs to_chars", "write_real_library<0, 2>", "write_real_to_chars<0, 2>"},
      {"write_real 5:2 vs to_chars", "write_real_library<5, 2>", "write_real_to_chars<5, 2>"},
      {"write_real 2:1 vs to_chars", "write_real_library<2, 1>", "write_real_to_chars<2, 1>"},
      {"write_real 12:6 vs to_chars", "write_real_library<12, 6>", "write_real_to_chars<12, 6>"},
      {"write_real 0:15 vs to_chars", "write_real_library<0, 15>", "write_real_to_chars<0, 15>"},
      {"write_real 5:2 of 1e36..1e308 vs to_chars", "write_real_library<5, 2, Values::large>",
       "write_real_to_chars<5, 2, Values::large>"},
      {"write_integer 16-bit vs to_chars", "write_integer_library<std::int16_t>",
       "write_integer_to_chars<std::int16_t>"},
      {"write_integer 32-bit vs to_chars", "write_integer_library<std::int32_t>",
       "write_integer_to_chars<std::int32_t>"},
      {"read_integer vs from_chars", "read_library<Tokens::integer>",
       "read_from_chars<Tokens::integer>"},
      {"read_real %.2f tokens vs from_chars", "read_library<Tokens::fixed>",
       "read_from_chars<Tokens::fixed>"},
      {"read_real %.6e tokens vs from_chars", "read_library<Tokens::scientific>",
       "read_from_chars<Tokens::scientific>"},
  };
  int repetitions = 0;
  for (const auto& [name, count] : reporter.repetitions) repetitions = std::max(repetitions, count);
  std::printf("\nmachine: %s, %u cores; median of %d repetitions\n", cpu_model().c_str(),
              std::thread::hardware_concurrency(), repetitions);
  std::printf("%-44s %14s %14s %9s  %s\n", "benchmark", "ours", "peer", "ours/peer", "goal");
  for (const auto& row : rows) {
    const auto ours = reporter.medians.find(row.ours);
    const auto peer = reporter.medians.find(row.peer);
    if (ours == reporter.medians.end() || peer == reporter.medians.end()) continue;
    const double ratio = peer->second / ours->second;
    char ours_text[32], peer_text[32];
    std::snprintf(ours_text, sizeof ours_text, "%.1f ns", 1e9 / ours->second);
    std::snprintf(peer_text, sizeof peer_text, "%.1f ns", 1e9 / peer->second);
    std::printf("%-44s %14s %14s %9.2f  <= 1.00 %s\n", row.what, ours_text, peer_text, ratio,
                ratio <= 1.0 ? "met" : "not met");
  }
  benchmark::Shutdown();
}
