// The library's number conversions against the fastest peers we know of, in one run, on Linux
// and on Windows (the MinGW build under Wine, with the standard library's peers only). Each row
// times ours and every peer over the same table of a million items, taking turns, and gives the
// median time per item of each, the fastest peer and the ratio to it.
//   conversion_benchmarks [--min-time=SECONDS] [--repetitions=N] [--filter=TEXT] [--raw]
//   conversion_benchmarks --digests [--items=N] [--filter=TEXT]
// --raw prints one line per row and contender, "row<TAB>goal<TAB>contender<TAB>nanoseconds",
// for bench/run to pool the builds of several code layouts. --digests times nothing: it prints
// one line per row, "row<TAB>input digest<TAB>our digest", so that the results of two builds
// (an emulated processor's, whose times mean nothing) can be compared; --items takes only the
// first N items of each table.

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "rows.hpp"

using namespace bench;

namespace {

struct RowInfo {
  Row row;
  const char* what;
  double goal;
};

const RowInfo rows[] = {
    {Row::write_real_0_2, "write_real 0:2", 1.0},
    {Row::write_real_5_2, "write_real 5:2", 1.0},
    {Row::write_real_2_1, "write_real 2:1", 1.0},
    {Row::write_real_12_6, "write_real 12:6", 1.0},
    {Row::write_real_0_15, "write_real 0:15", 1.0},
    {Row::write_real_large, "write_real 5:2 of 1e36..1e308", 1.0},
    {Row::write_integer_16, "write_integer 16-bit", 1.0},
    {Row::write_integer_32, "write_integer 32-bit", 1.0},
    {Row::read_integer, "read_integer", 1.0},
    {Row::read_real_fixed, "read_real %.2f tokens", 1.0},
    {Row::read_real_scientific, "read_real %.6e tokens", 1.0},
    {Row::read_line_statement, "read_line into int16_t", 1.0},
    {Row::read_integer_short, "read_integer+line end 16-bit", 1.2},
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
  bool raw = false;
  bool digests = false;
  std::size_t items = table_size;
  bool known = true;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.rfind("--min-time=", 0) == 0) {
      min_time = std::atof(argument.c_str() + 11);
    } else if (argument.rfind("--repetitions=", 0) == 0) {
      repetitions = std::max(1, std::atoi(argument.c_str() + 14));
    } else if (argument.rfind("--filter=", 0) == 0) {
      filter = argument.substr(9);
    } else if (argument == "--raw") {
      raw = true;
    } else if (argument == "--digests") {
      digests = true;
    } else if (argument.rfind("--items=", 0) == 0) {
      items =
          std::clamp<std::size_t>(std::strtoul(argument.c_str() + 8, nullptr, 10), 1, table_size);
    } else {
      known = false;
    }
  }
  // The timed passes take whole tables.
  if (!known || (!digests && items != table_size)) {
    std::fprintf(stderr,
                 "usage: %s [--min-time=S] [--repetitions=N] [--filter=TEXT] [--raw]\n"
                 "       %s --digests [--items=N] [--filter=TEXT]\n",
                 argv[0], argv[0]);
    return 2;
  }

  if (digests) {
    set_table_items(items);
    for (const RowInfo& info : rows) {
      if (std::string(info.what).find(filter) == std::string::npos) continue;
      std::printf("%s\t%016" PRIx64 "\t%016" PRIx64 "\n", info.what, input_digest(info.row),
                  our_digest(info.row));
    }
    return 0;
  }

  if (!raw) {
    std::printf(
        "machine: %s, %u cores; %s build; median of %d repetitions, ours and the peers' "
        "taking turns\n",
        cpu_model().c_str(), std::thread::hardware_concurrency(), BUILD_KIND, repetitions);
    std::printf("%-44s %10s %-18s %10s %9s  %s\n", "benchmark", "ours", "fastest peer", "", "ratio",
                "goal");
  }
  for (const RowInfo& info : rows) {
    if (std::string(info.what).find(filter) == std::string::npos) continue;
    std::vector<Contender> contenders{ours(info.row)};
    for (const Contender& peer : peers(info.row)) contenders.push_back(peer);
    // One pass each first: the tables are built, the caches and the branches warm.
    for (const Contender& contender : contenders) contender.pass();
    std::vector<std::vector<double>> times(contenders.size());
    // Each repetition starts with the next contender, so that none always follows the same.
    for (int r = 0; r < repetitions; ++r) {
      for (std::size_t k = 0; k < contenders.size(); ++k) {
        const std::size_t c = (k + static_cast<std::size_t>(r)) % contenders.size();
        times[c].push_back(nanoseconds_per_item(contenders[c].pass, min_time));
      }
    }
    std::vector<double> medians;
    for (const auto& samples : times) medians.push_back(median(samples));
    if (raw) {
      for (std::size_t c = 0; c < contenders.size(); ++c) {
        std::printf("%s\t%.2f\t%s\t%.4f\n", info.what, info.goal, contenders[c].name, medians[c]);
      }
    } else {
      const auto fastest = static_cast<std::size_t>(
          std::min_element(medians.begin() + 1, medians.end()) - medians.begin());
      const double ratio = medians[0] / medians[fastest];
      char our_text[32], peer_text[32];
      std::snprintf(our_text, sizeof our_text, "%.1f ns", medians[0]);
      std::snprintf(peer_text, sizeof peer_text, "%.1f ns", medians[fastest]);
      std::printf("%-44s %10s %-18s %10s %9.2f  <= %.2f %s\n", info.what, our_text,
                  contenders[fastest].name, peer_text, ratio, info.goal,
                  ratio <= info.goal ? "met" : "not met");
    }
    std::fflush(stdout);
  }
}
