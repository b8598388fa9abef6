// Times feeding a ranked list of TopX 1000 with many entries: in random order, where most are
// turned away at the cut, and in ascending order, where every entry enters at the top and
// pushes the last row out. The second must not be much slower than the first.
// usage: top_list_bench [ENTRIES]
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "core/stats/top_list.h"

namespace {

constexpr uint32_t kTopX = 1000;

struct Outcome {
  double seconds;
  size_t rows;
  double best;
};

Outcome Feed(const std::vector<double>& values) {
  zs::TopList list;
  zs::RankedEntry entry;
  entry.Name = zs::NameText(std::string_view("Pilot"));
  entry.Squad = zs::NameText(std::string_view("Squad"));
  entry.ValueText = zs::ShortText("12345");
  const auto start = std::chrono::steady_clock::now();
  for (double value : values) {
    entry.Value = value;
    list.InsertRanked(entry, kTopX);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The rows read back, so that the work cannot be left out.
  return Outcome{seconds, list.Count(), list.begin()->Value};
}

}  // namespace

int main(int argc, char** argv) {
  const size_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 10000000;
  if (count == 0) return 1;
  std::vector<double> values(count);
  std::mt19937_64 random(20010707);
  // Whole numbers in a range that gives ties, as score values do.
  std::uniform_int_distribution<uint32_t> points(0, 1000000);
  for (double& v : values) v = points(random);
  const Outcome shuffled = Feed(values);

  for (size_t i = 0; i < count; ++i) values[i] = static_cast<double>(i);
  const Outcome ascending = Feed(values);

  std::printf("TopX %u, %zu entries\n", kTopX, count);
  std::printf("random order:    %.3f s (%zu rows, best %.0f)\n", shuffled.seconds, shuffled.rows,
              shuffled.best);
  std::printf("ascending order: %.3f s (%zu rows, best %.0f), %.1f times the random order\n",
              ascending.seconds, ascending.rows, ascending.best,
              ascending.seconds / shuffled.seconds);
  return 0;
}
