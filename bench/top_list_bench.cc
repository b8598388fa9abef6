// Feeding a ranked list of TopX 1000: in random order most entries are turned away at the cut; in
// ascending order every entry enters at the top and pushes the last row out. The second must
// not cost much more than the first.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

#include "core/stats/top_list.h"

namespace {

constexpr uint32_t kTopX = 1000;

std::vector<double> Values(size_t count, bool ascending) {
  std::vector<double> values(count);
  if (ascending) {
    for (size_t i = 0; i < count; ++i) values[i] = static_cast<double>(i);
    return values;
  }
  std::mt19937_64 random(20010707);
  // Whole numbers in a range that gives ties, as score values do.
  std::uniform_int_distribution<uint32_t> points(0, 1000000);
  for (double& v : values) v = points(random);
  return values;
}

// Arguments: entries offered, and 1 for ascending order.
void BM_InsertRanked(benchmark::State& state) {
  const std::vector<double> values =
      Values(static_cast<size_t>(state.range(0)), state.range(1) != 0);
  zs::RankedEntry entry;
  entry.Name = zs::NameText(std::string_view("Pilot"));
  entry.Squad = zs::NameText(std::string_view("Squad"));
  entry.ValueText = zs::ShortText("12345");
  for (auto _ : state) {
    zs::TopList list;
    for (double value : values) {
      entry.Value = value;
      list.InsertRanked(entry, kTopX);
    }
    benchmark::DoNotOptimize(list.begin()->Value);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * values.size()));
}
BENCHMARK(BM_InsertRanked)
    ->ArgNames({"entries", "ascending"})
    ->Args({10000000, 0})
    ->Args({10000000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
