// Loading a zone's three databases into the console program's tables, with IDs and record
// numbers dense or scattered over the 32-bit range: scattered ones must not cost much more.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "core/db/database_loader.h"
#include "tools/zonegen/sample_zone.h"

namespace {

class QuietReporter : public zs::RunReporter {
 public:
  void EchoText(std::string_view) override {}
  [[noreturn]] void FatalError(std::string_view text) override {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    std::exit(1);
  }
};

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
      std::fclose(file) != 0) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

// A zone written once per shape and removed at exit; its files stay in the page cache, so that
// the benchmark times the loading, not the disk.
class ZoneFiles {
 public:
  ZoneFiles(uint32_t scores, bool sparse) {
    dir_ = std::filesystem::temp_directory_path() /
           ("load_bench-" + std::to_string(scores) + (sparse ? "-sparse" : "-dense"));
    std::filesystem::create_directories(dir_);
    zs::SampleZoneOptions options;
    options.pilots = scores / 10;
    options.squads = scores / 500;
    options.scores = scores;
    options.score_ids = 10;
    options.sparse = sparse;
    const zs::SampleZone zone = zs::MakeSampleZone(options);
    settings_.General.DatUser = (dir_ / "user.dat").string();
    settings_.General.DatSquad = (dir_ / "squad.dat").string();
    settings_.General.DatScore = (dir_ / "score.dat").string();
    WriteFile(settings_.General.DatUser, zone.users);
    WriteFile(settings_.General.DatSquad, zone.squads);
    WriteFile(settings_.General.DatScore, zone.scores);
    bytes_ = zone.users.size() + zone.squads.size() + zone.scores.size();
  }
  ~ZoneFiles() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  ZoneFiles(const ZoneFiles&) = delete;
  ZoneFiles& operator=(const ZoneFiles&) = delete;

  const zs::ExtractSettings& settings() const { return settings_; }
  size_t bytes() const { return bytes_; }

 private:
  std::filesystem::path dir_;
  zs::ExtractSettings settings_;
  size_t bytes_ = 0;
};

const ZoneFiles& Zone(uint32_t scores, bool sparse) {
  static std::map<std::pair<uint32_t, bool>, std::unique_ptr<ZoneFiles>> zones;
  auto& zone = zones[{scores, sparse}];
  if (!zone) zone = std::make_unique<ZoneFiles>(scores, sparse);
  return *zone;
}

// Arguments: score records (a tenth as many pilots, a 500th as many squads), and 1 to scatter
// the IDs.
void BM_LoadDatabases(benchmark::State& state) {
  const auto scores = static_cast<uint32_t>(state.range(0));
  const ZoneFiles& zone = Zone(scores, state.range(1) != 0);
  QuietReporter reporter;
  size_t kept = 0;
  for (auto _ : state) {
    auto tables = std::make_unique<zs::ScoreTables>();
    zs::LoadDatabases(zone.settings(), *tables, reporter);
    kept = tables->Scores.All().size();
    // Freeing the tables is left out: a run frees them once, on its way out.
    state.PauseTiming();
    tables.reset();
    state.ResumeTiming();
  }
  if (kept != scores) state.SkipWithError("score records went missing");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * scores);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * zone.bytes()));
}
BENCHMARK(BM_LoadDatabases)
    ->ArgNames({"scores", "sparse"})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
