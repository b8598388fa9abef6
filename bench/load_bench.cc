// Times loading a zone of many score records, dense or scattered over the 32-bit range.
// usage: load_bench [SCORE_RECORDS] [--sparse]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <string>

#include "core/db/database_loader.h"
#include "tools/zonegen/zone_writer.h"

namespace {

class QuietReporter : public zs::RunReporter {
 public:
  void EchoText(std::string_view) override {}
  [[noreturn]] void FatalError(std::string_view text) override {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    std::exit(1);
  }
};

void WriteScores(const std::string& path, uint32_t count, bool sparse) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  std::string block;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t number = sparse ? i * 2654435761u : i;
    block += zs::EncodeScoreRecord(zs::ScoreRecord{number, i % 7, i % 100000, 1, 2, 3, 4});
    if (block.size() > (1 << 20)) {
      std::fwrite(block.data(), 1, block.size(), out);
      block.clear();
    }
  }
  std::fwrite(block.data(), 1, block.size(), out);
  std::fclose(out);
}

}  // namespace

int main(int argc, char** argv) {
  const uint32_t count = argc > 1 ? static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 10000000;
  const bool sparse = argc > 2 && std::strcmp(argv[2], "--sparse") == 0;
  char dir[] = "/tmp/loadbench-XXXXXX";
  if (mkdtemp(dir) == nullptr) return 1;
  zs::ExtractSettings settings;
  settings.General.DatUser = std::string(dir) + "/user.dat";
  settings.General.DatSquad = std::string(dir) + "/squad.dat";
  settings.General.DatScore = std::string(dir) + "/score.dat";
  std::fclose(std::fopen(settings.General.DatUser.c_str(), "wb"));
  std::fclose(std::fopen(settings.General.DatSquad.c_str(), "wb"));
  WriteScores(settings.General.DatScore, count, sparse);

  zs::ScoreTables tables;
  QuietReporter reporter;
  const auto start = std::chrono::steady_clock::now();
  zs::LoadDatabases(settings, tables, reporter);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%u %s score records loaded in %.2f s (%zu kept, Size %llu)\n", count,
              sparse ? "scattered" : "dense", seconds, tables.Scores.Count(),
              static_cast<unsigned long long>(tables.Scores.Size()));
  std::remove(settings.General.DatUser.c_str());
  std::remove(settings.General.DatSquad.c_str());
  std::remove(settings.General.DatScore.c_str());
  rmdir(dir);
  return 0;
}
