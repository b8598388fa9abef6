// The console program's one walk over the score records: as the records are read, each feeds
// every enabled pilot list of its score ID, its squad's sums, the usage sums and the progress
// tenths, so that the passes need no record afterwards. Two tallies of different records are
// merged exactly: the lists keep the best of both, ties ranked by record number as ever.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/db/database_loader.h"
#include "core/db/score_groups.h"
#include "core/passes/console_state.h"
#include "core/passes/zone_scores.h"
#include "core/stats/scan_progress.h"
#include "core/stats/stat_kind.h"

namespace zs {

// What each program's pilot lists make of a record: which records are candidates, and their
// values. Side by side, one for each program.
struct PilotRules;
struct PilotOffers;
extern const PilotRules kConsolePilotRules;
extern const PilotRules kDialogPilotRules;

// What a tally feeds, worked out from settled tables and only read while tallying.
struct TallyPlan {
  static constexpr uint32_t kNoSquad = ~uint32_t{0};

  const IdPlaces<PilotRecord>* pilots = nullptr;
  // By a pilot's place, the place of its squad, or kNoSquad; nullptr when no squad list is
  // built.
  const uint32_t* squad_of_pilot = nullptr;
  size_t squad_count = 0;
  const PilotRules* rules = &kConsolePilotRules;
  // By a pilot's place, non-zero for a pilot left out of the pilot lists (its records still
  // count for its squad and the usage figures); nullptr when none is.
  const unsigned char* excluded = nullptr;
  // The pilot lists built, in build order; each is a kind of rules' program.
  std::vector<StatKind> pilot_kinds;
  uint32_t top_x = 0;
  uint32_t min_kills = 0;
  // When not 0, the only score ID whose lists are built; the others count for the usage
  // figures alone.
  uint32_t only_score_id = 0;
};

// A new score ID's tally with every list of the plan, empty, tallied.
ScoreIdTally NewScoreIdTally(const TallyPlan& plan, uint32_t score_id);

class ScoreTally final : public ScoreSink {
 public:
  explicit ScoreTally(const TallyPlan& plan);

  void Start(uint64_t size) override;
  void Take(std::span<const ScoreRecord> records) override;
  // The tally of a set of records is the same whatever order they come in.
  bool TakesAnyOrder() const override { return true; }
  // Adds what `other` tallied of other records of the same file, started with the same size.
  // Its lists are taken over, not copied: Start `other` again before it takes records.
  void Merge(ScoreTally&& other);
  // What the records came to, the score IDs ascending; the tally is left empty. Score IDs of
  // few records may hold them still, to be tallied by TallyKept.
  ZoneScores Finish();
  // Tallies the records that `tally`, a score ID's of this file, kept.
  void TallyKept(ScoreIdTally& tally);

 private:
  static constexpr size_t kBatch = 512;
  static constexpr uint32_t kNoNumber = ~uint32_t{0};
  static constexpr uint32_t kSmallScoreIds = 1 << 16;
  // A score ID is tallied once it has this many records with a loaded pilot, unless it keeps
  // every record.
  static constexpr size_t kMostKept = 4096;

  // Where a batch's records lead, by their place in it.
  struct Lookups {
    size_t pilot[kBatch];
    uint32_t squad[kBatch];
  };

  // The number of `score_id` in tallies_, its tally made when it is new.
  uint32_t NumberOf(uint32_t score_id);
  void TakeBatch(std::span<const ScoreRecord> records);
  // Adds or keeps up to kBatch records, each in tally_of(its place in `records`).
  template <typename TallyOf>
  void AddBatch(std::span<const ScoreRecord> records, TallyOf tally_of, Lookups& lookups);
  // A record whose pilot is loaded (at `pilot`), with the place of its squad or kNoSquad.
  void Add(const ScoreRecord& score, size_t pilot, uint32_t squad, ScoreIdTally& tally);
  // The same for a score ID whose records are kept.
  void Keep(const ScoreRecord& score, ScoreIdTally& tally);
  // Offers a record, of `offers`, to every pilot list of `tally`; true when a list took it.
  bool OfferToLists(const ScoreRecord& score, size_t pilot, uint64_t percent,
                    const PilotOffers& offers, ScoreIdTally& tally);
  // The share p = 100 × slot / size of every record with a loaded pilot.
  uint64_t NoteWithPilot(const ScoreRecord& score, ScoreIdTally& tally);

  const TallyPlan& plan_;
  // By a pilot list's place in the plan, the place of its kind in the rules' order.
  std::vector<size_t> order_place_;
  uint64_t size_ = 0;
  // Every pilot list takes every candidate: each score ID keeps all its records, to be tallied
  // when its lists are gathered, one score ID at a time.
  bool keep_every_record_ = false;
  uint64_t count_ = 0;
  ScoreSums usage_;
  TenthsReached scan_tenths_;
  SlotShare share_of_100_{0, 100};
  SlotShare share_of_50_{0, 50};
  ScoreIdNumbers numbers_;
  std::vector<uint32_t> small_numbers_;  // by score ID below kSmallScoreIds, or kNoNumber
  std::vector<ScoreIdTally> tallies_;    // by ScoreIdNumbers number
  uint32_t last_id_ = 0;
  uint32_t last_number_ = kNoNumber;
  // Records until a tally is asked again whether its tenths are complete.
  uint32_t until_tenths_check_ = 1;
  // By a record's place in the batch being taken.
  uint32_t number_of_[kBatch];
  Lookups lookups_;
};

namespace console {

// The plan of a run whose zone is settled (ConsoleState::SettleZone).
TallyPlan PlanTally(const ConsoleState& state);

// Reads score.dat into state.scores (see ReadScores), tallied on two threads where that helps.
void ReadAndTallyScores(ConsoleState& state, bool two_threads);

// Tallies the records held in state.tables.Scores with the lists of `plan`, on this thread: as
// ReadAndTallyScores tallies a score file it grouped.
ZoneScores TallyHeldScores(ConsoleState& state, const TallyPlan& plan);

}  // namespace console
}  // namespace zs
