// The library's number conversions against the standard library's, in one run. Each benchmark
// reports items per second; the table at the end gives each one's ratio to its peers.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <charconv>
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

template <int width, int decimals>
void write_real_library(benchmark::State& state) {
  io_result = 0;
  DiscardingFile out;
  const auto& values = real_table();
  for (auto _ : state) {
    for (double value : values) write_real(out.file, value, width, decimals);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}

template <int width, int decimals>
void write_real_snprintf(benchmark::State& state) {
  DiscardingBuffer out;
  const auto& values = real_table();
  for (auto _ : state) {
    for (double value : values) {
      char* at = out.room(64);
      out.end += static_cast<std::size_t>(std::snprintf(at, 64, "%*.*f", width, decimals, value));
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}

template <int width, int decimals>
void write_real_to_chars(benchmark::State& state) {
  DiscardingBuffer out;
  const auto& values = real_table();
  for (auto _ : state) {
    for (double value : values) {
      char text[64];
      const auto result =
          std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
      const auto length = static_cast<std::size_t>(result.ptr - text);
      const std::size_t pad = length < width ? width - length : 0;
      char* at = out.room(64);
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

// Tokens one per line, as a number file holds them.
template <class Value>
const std::string& token_text() {
  static const std::string text = [] {
    std::string lines;
    char token[64];
    for (std::size_t i = 0; i < table_size; ++i) {
      if constexpr (std::is_same_v<Value, double>) {
        std::snprintf(token, sizeof token, "%.2f\n", real_table()[i]);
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

template <class Value>
void read_library(benchmark::State& state) {
  io_result = 0;
  const std::string& text = token_text<Value>();
  for (auto _ : state) {
    MemorySource source{&text};
    Transfer transfer{&read_memory, nullptr, &source};
    TextFile file;
    file.mode = FileMode::input;
    file.transfer = &transfer;
    for (std::size_t i = 0; i < table_size; ++i) {
      if constexpr (std::is_same_v<Value, double>) {
        benchmark::DoNotOptimize(read_real(file));
      } else {
        benchmark::DoNotOptimize(read_integer(file));
      }
      read_line_end(file);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * table_size));
}

template <class Value>
void read_strto(benchmark::State& state) {
  const std::string& text = token_text<Value>();
  for (auto _ : state) {
    const char* at = text.c_str();
    for (std::size_t i = 0; i < table_size; ++i) {
      char* end = nullptr;
      if constexpr (std::is_same_v<Value, double>) {
        benchmark::DoNotOptimize(std::strtod(at, &end));
      } else {
        benchmark::DoNotOptimize(std::strtol(at, &end, 10));
      }
      at = end + 1;
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * table_size));
}

template <class Value>
void read_from_chars(benchmark::State& state) {
  const std::string& text = token_text<Value>();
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

// Collects each benchmark's items per second for the table of ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> rates;
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      const auto found = run.counters.find("items_per_second");
      if (found != run.counters.end()) rates[run.benchmark_name()] = found->second;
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

BENCHMARK(write_real_library<5, 2>);
BENCHMARK(write_real_snprintf<5, 2>);
BENCHMARK(write_real_to_chars<5, 2>);
BENCHMARK(write_real_library<2, 1>);
BENCHMARK(write_real_snprintf<2, 1>);
BENCHMARK(write_real_to_chars<2, 1>);
BENCHMARK(write_integer_library<std::int16_t>);
BENCHMARK(write_integer_to_chars<std::int16_t>);
BENCHMARK(write_integer_library<std::int32_t>);
BENCHMARK(write_integer_to_chars<std::int32_t>);
BENCHMARK(read_library<std::int32_t>);
BENCHMARK(read_strto<std::int32_t>);
BENCHMARK(read_from_chars<std::int32_t>);
BENCHMARK(read_library<double>);
BENCHMARK(read_strto<double>);
BENCHMARK(read_from_chars<double>);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  struct Row {
    const char* what;
    const char* ours;
    const char* peer;
  };
  const Row rows[] = {
      {"write_real 5:2 vs snprintf", "write_real_library<5, 2>", "write_real_snprintf<5, 2>"},
      {"write_real 5:2 vs to_chars", "write_real_library<5, 2>", "write_real_to_chars<5, 2>"},
      {"write_real 2:1 vs snprintf", "write_real_library<2, 1>", "write_real_snprintf<2, 1>"},
      {"write_real 2:1 vs to_chars", "write_real_library<2, 1>", "write_real_to_chars<2, 1>"},
      {"write_integer 16-bit vs to_chars", "write_integer_library<std::int16_t>",
       "write_integer_to_chars<std::int16_t>"},
      {"write_integer 32-bit vs to_chars", "write_integer_library<std::int32_t>",
       "write_integer_to_chars<std::int32_t>"},
      {"read_integer vs strtol", "read_library<std::int32_t>", "read_strto<std::int32_t>"},
      {"read_integer vs from_chars", "read_library<std::int32_t>", "read_from_chars<std::int32_t>"},
      {"read_real vs strtod", "read_library<double>", "read_strto<double>"},
      {"read_real vs from_chars", "read_library<double>", "read_from_chars<double>"},
  };
  std::printf("\nmachine: %s, %u cores\n", cpu_model().c_str(),
              std::thread::hardware_concurrency());
  std::printf("%-34s %14s %14s %7s\n", "benchmark", "ours (M/s)", "peer (M/s)", "ratio");
  for (const auto& row : rows) {
    const auto ours = reporter.rates.find(row.ours);
    const auto peer = reporter.rates.find(row.peer);
    if (ours == reporter.rates.end() || peer == reporter.rates.end()) continue;
    std::printf("%-34s %14.1f %14.1f %7.2f\n", row.what, ours->second / 1e6, peer->second / 1e6,
                ours->second / peer->second);
  }
  benchmark::Shutdown();
}
