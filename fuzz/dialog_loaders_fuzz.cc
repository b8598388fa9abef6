// The dialog program's readers of squad.dat, user.dat and score.dat on arbitrary bytes.
#include <span>
#include <string>

#include "core/db/dialog_loaders.h"
#include "fuzz/fuzz_input.h"
#include "tests/support/fakes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zs::fuzz::Input input(data, size);
  // The input is split in a fixed order: four bytes of score ID, two length-prefixed files, then
  // the remainder as the score file. Reordering these reads changes what a saved input means.
  const uint32_t score_id = input.Number();
  zs::testing::RecordingHost host;
  zs::IdTable<zs::SquadRecord> squads(zs::SizeRule::kLargestIdPlusOne);
  zs::IdTable<zs::PilotRecord> pilots(zs::SizeRule::kLargestIdPlusOne);
  zs::testing::MemoryDatFile squad_file(input.Piece());
  zs::testing::MemoryDatFile pilot_file(input.Piece());
  zs::testing::MemoryDatFile score_file(input.Rest());
  // Squads go first because LoadPilots is handed their table.
  zs::LoadSquads(squad_file, squads, host);
  zs::LoadPilots(pilot_file, pilots, squads, host);
  uint64_t seen = 0;
  // One callback serves both of ReadScoreFile's callback parameters and only counts records.
  const zs::TakeScores take = [&](std::span<const zs::ScoreRecord> batch,
                                  std::span<const uint64_t>) { seen += batch.size(); };
  zs::ReadScoreFile(score_file, host, score_id, take, take);
  return 0;
}
