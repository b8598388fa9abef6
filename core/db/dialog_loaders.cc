#include "core/db/dialog_loaders.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/base/dialog_files.h"
#include "core/base/run_beside.h"
#include "core/db/little_endian.h"
#include "core/db/record_blocks.h"
#include "core/db/record_layout.h"

namespace zs {
namespace {

// A whole number of records per block, so that blocks of a sound file never end inside a record.
constexpr size_t kBlockRecords = 4096;

struct DialogDatabase {
  std::string_view caption;
  std::string_view malformed;
  size_t record_size;
};

constexpr DialogDatabase kSquadDatabase{"Rankmere: Loading Squads ...", "Malformed squad record",
                                        kSquadRecordSize};
constexpr DialogDatabase kPilotDatabase{"Rankmere: Loading Pilots ...", "Malformed pilot record",
                                        kPilotRecordSize};
constexpr DialogDatabase kScoreDatabase{"", "Malformed score record", kScoreRecordSize};

// Shows why a read of `file` failed, when one did; true then.
bool ShowReadFailure(const DatFile& file, DialogHost& host) {
  const FileCause cause = file.ReadFailure();
  if (cause == FileCause::kNone) return false;
  ShowFileFailure(cause, file.Path(), host);
  return true;
}

// Shows why `file` gave fewer records than it measured: a failed read, or else a short record.
void ShowEarlyEnd(const DatFile& file, const DialogDatabase& db, DialogHost& host) {
  if (!ShowReadFailure(file, host))
    host.ShowMessage(db.malformed, "Data Error", MessageIcon::kError);
}

// The bar after each record: the share of bytes consumed, (100 × bytes) / length, set when it
// changes. The next record count at which it changes is worked out once per change rather than
// dividing after every record.
class RecordBar {
 public:
  RecordBar(DialogHost& host, uint64_t length, size_t record_size)
      : host_(host), length_(length), record_size_(record_size) {}

  // The bar after each of the first `records` records, as one reading from the start moves it.
  void Through(uint64_t records) {
    for (; done_ < records; ++done_) {
      const uint64_t offset = (done_ + 1) * record_size_;
      if (offset < next_change_) continue;
      const uint64_t percent = offset * 100 / length_;
      const int position = percent > 100 ? 100 : static_cast<int>(percent);
      if (position != bar_) host_.SetBar(bar_ = position);
      next_change_ = ((percent + 1) * length_ + 99) / 100;
    }
  }

 private:
  DialogHost& host_;
  uint64_t length_;
  size_t record_size_;
  uint64_t done_ = 0;
  int bar_ = 0;
  uint64_t next_change_ = 0;
};

// Reads up to `most` records from where `file` is, calling take_run(bytes, count, first) for
// each run of whole records that a block holds (`first` counting from 0 at where it started),
// and through(records so far) after each. Asks for no byte past the last of them. Returns how
// many it read: fewer than `most` where a read failed or the file ended, inside a record or not.
template <typename TakeRunFn, typename ThroughFn>
uint64_t ReadRuns(DatFile& file, size_t record_size, uint64_t most, TakeRunFn take_run,
                  ThroughFn through) {
  uint64_t unasked = most * record_size;
  RecordBlocks records(record_size * kBlockRecords, [&](void* buffer, size_t size) {
    const size_t got = file.Read(buffer, static_cast<size_t>(std::min<uint64_t>(size, unasked)));
    unasked -= got;
    return got;
  });
  uint64_t count = 0;
  while (count < most) {
    const auto [bytes, n] = records.NextRun(
        record_size, static_cast<size_t>(std::min<uint64_t>(most - count, kBlockRecords)));
    if (n == 0) break;
    take_run(bytes, n, count);
    count += n;
    through(count);
  }
  return count;
}

// Reads records until the measured length is consumed (a record that starts before the measured
// end is read whole, or found malformed), moving the bar after each record, and showing
// "Malformed ... record" for a short record, or the failure of a read. A file of many records
// is read in two halves at once, where another handle on it can be had: take_first gets the
// runs of the first half, here, and take_second those of the second, on a thread of its own;
// else take_first gets them all, as it does when take_second is nullptr. Each is called as
// take_run(bytes, count, place of the first).
template <typename TakeFirstFn, typename TakeSecondFn>
HalvesRead ReadRecordHalves(DatFile& file, const DialogDatabase& db, DialogHost& host,
                            TakeFirstFn take_first, TakeSecondFn take_second) {
  const uint64_t length = file.Length();
  if (length == 0) {
    // Some files measure 0 bytes and still fail to read, as a process's memory does: one read
    // tells them from an empty file. Whatever it delivers is past the measured end.
    uint8_t probe;
    file.Read(&probe, 1);
    return {!ShowReadFailure(file, host), false, file.ReadFailure()};
  }
  const size_t size = db.record_size;
  const uint64_t records = (length + size - 1) / size;
  RecordBar bar(host, length, size);
  const auto through = [&bar](uint64_t count) { bar.Through(count); };
  const uint64_t first_count = records / 2;
  std::unique_ptr<DatFile> second;
  if constexpr (!std::is_null_pointer_v<TakeSecondFn>) {
    if (records >= kLeastRecordsInHalves) second = file.OpenAgainAt(first_count * size);
  }
  if (!second) {
    if (ReadRuns(file, size, records, take_first, through) == records) return {true, false};
    ShowEarlyEnd(file, db, host);
    return {false, false, file.ReadFailure()};
  }
  uint64_t first_read = 0;
  uint64_t second_read = 0;
  const auto read_second = [&] {
    second_read = ReadRuns(
        *second, size, records - first_count,
        [&](const uint8_t* bytes, size_t n, uint64_t place) {
          if constexpr (!std::is_null_pointer_v<TakeSecondFn>)
            take_second(bytes, n, first_count + place);
        },
        [](uint64_t) {});
  };
  RunBeside(read_second,
            [&] { first_read = ReadRuns(file, size, first_count, take_first, through); });
  if (first_read < first_count) {
    ShowEarlyEnd(file, db, host);
    return {false, false, file.ReadFailure()};
  }
  bar.Through(first_count + second_read);
  if (second_read < records - first_count) {
    ShowEarlyEnd(*second, db, host);
    return {false, true, second->ReadFailure()};
  }
  return {true, true};
}

// The same, read on this thread alone, calling take(bytes) for each record.
template <typename TakeFn>
bool ReadRecords(DatFile& file, const DialogDatabase& db, DialogHost& host, TakeFn take) {
  const auto take_run = [&](const uint8_t* bytes, size_t count, uint64_t) {
    for (size_t i = 0; i < count; ++i) take(bytes + i * db.record_size);
  };
  return ReadRecordHalves(file, db, host, take_run, nullptr).whole;
}

void StartLoading(const DialogDatabase& db, DialogHost& host) {
  host.SetCaption(db.caption);
  host.SetBar(0);
}

// Finds the score ID's records among `count` records at `bytes`, the first at `place` in the
// file, decoding them into `records` and their places into `places`; adds the counts of every
// record to `every` when given. Returns how many it found.
size_t PickScoreId(const uint8_t* bytes, size_t count, uint64_t place, uint32_t score_id,
                   ScoreTotals* every, ScoreRecord* records, uint64_t* places) {
  if (every != nullptr) {
    for (size_t i = 0; i < count; ++i) {
      const uint8_t* record = bytes + i * kScoreRecordSize;
      every->kills += DecodeFixed16(record + score_layout::kKills);
      every->kill_points += DecodeFixed32(record + score_layout::kKillPoints);
      every->flag_points += DecodeFixed32(record + score_layout::kFlagPoints);
    }
  }
  // Most records belong to other score IDs: they are passed over before decoding, and without
  // a branch, which a one-in-ten match would mispredict.
  uint32_t matches[kBlockRecords];
  size_t found = 0;
  for (size_t i = 0; i < count; ++i) {
    matches[found] = static_cast<uint32_t>(i);
    found += DecodeFixed32(bytes + i * kScoreRecordSize + score_layout::kScoreId) == score_id;
  }
  for (size_t j = 0; j < found; ++j) {
    records[j] = DecodeScoreRecord(bytes + size_t{matches[j]} * kScoreRecordSize);
    places[j] = place + matches[j];
  }
  return found;
}

// One half's picking of a score ID's records, handing each block's to `take`.
class ScoreIdPicker {
 public:
  ScoreIdPicker(uint32_t score_id, const TakeScores& take, bool totals)
      : score_id_(score_id), take_(take), totals_(totals) {}

  void operator()(const uint8_t* bytes, size_t count, uint64_t place) {
    const size_t found = PickScoreId(bytes, count, place, score_id_, totals_ ? &every_ : nullptr,
                                     records_.data(), places_.data());
    if (found > 0) take_(std::span(records_.data(), found), std::span(places_.data(), found));
  }
  const ScoreTotals& every() const { return every_; }

 private:
  uint32_t score_id_;
  const TakeScores& take_;
  bool totals_;
  ScoreTotals every_;
  std::vector<ScoreRecord> records_ = std::vector<ScoreRecord>(kBlockRecords);
  std::vector<uint64_t> places_ = std::vector<uint64_t>(kBlockRecords);
};

}  // namespace

bool ReadScoreFile(DatFile& scores, DialogHost& host,
                   const std::function<void(const ScoreRecord&)>& take) {
  return ReadRecords(scores, kScoreDatabase, host,
                     [&](const uint8_t* bytes) { take(DecodeScoreRecord(bytes)); });
}

HalvesRead ReadScoreFile(DatFile& scores, DialogHost& host, uint32_t score_id,
                         const TakeScores& take, const TakeScores& take_second,
                         ScoreTotals* every) {
  ScoreIdPicker first(score_id, take, every != nullptr);
  ScoreIdPicker second(score_id, take_second, every != nullptr);
  const HalvesRead read = ReadRecordHalves(
      scores, kScoreDatabase, host,
      [&](const uint8_t* bytes, size_t count, uint64_t place) { first(bytes, count, place); },
      [&](const uint8_t* bytes, size_t count, uint64_t place) { second(bytes, count, place); });
  const auto add = [every](const ScoreTotals& half) {
    every->kills += half.kills;
    every->kill_points += half.kill_points;
    every->flag_points += half.flag_points;
  };
  if (every != nullptr) {
    add(first.every());
    if (read.second_follows) add(second.every());
  }
  return read;
}

bool LoadSquads(DatFile& file, IdTable<SquadRecord>& squads, DialogHost& host) {
  squads.Reserve(static_cast<size_t>(file.Length() / kSquadRecordSize));
  StartLoading(kSquadDatabase, host);
  const bool loaded = ReadRecords(file, kSquadDatabase, host, [&](const uint8_t* bytes) {
    const SquadRecord squad = DecodeSquadRecord(bytes);
    squads.Put(squad.SquadID, squad);
  });
  squads.Settle();
  return loaded;
}

bool LoadPilots(DatFile& file, IdTable<PilotRecord>& pilots, IdTable<SquadRecord>& squads,
                DialogHost& host) {
  // Room for each half's records in its own table, so that the second's memory joins the
  // first's (IdTable::PutAll); a file read at once grows the table in place.
  const uint64_t records = (file.Length() + kPilotRecordSize - 1) / kPilotRecordSize;
  pilots.Reserve(static_cast<size_t>(records / 2));
  StartLoading(kPilotDatabase, host);
  // The second half's pilots and members, added to the first half's once it is read whole.
  IdTable<PilotRecord> later(pilots.rule());
  std::vector<uint32_t> later_members;  // by a squad's place in `squads`
  bool later_started = false;
  const HalvesRead read = ReadRecordHalves(
      file, kPilotDatabase, host,
      [&](const uint8_t* bytes, size_t count, uint64_t) {
        for (size_t i = 0; i < count; ++i) {
          const PilotRecord pilot = DecodePilotRecord(bytes + i * kPilotRecordSize);
          pilots.Put(pilot.UserID, pilot);
          if (SquadRecord* squad = squads.Get(pilot.SquadID)) ++squad->MemberCount;
        }
      },
      [&](const uint8_t* bytes, size_t count, uint64_t) {
        if (!later_started) {
          later_started = true;
          later.Reserve(static_cast<size_t>(records - records / 2));
          later_members.assign(squads.Count(), 0);
        }
        for (size_t i = 0; i < count; ++i) {
          const PilotRecord pilot = DecodePilotRecord(bytes + i * kPilotRecordSize);
          later.Put(pilot.UserID, pilot);
          const size_t squad = squads.IndexOf(pilot.SquadID);
          if (squad != IdTable<SquadRecord>::kNotFound) ++later_members[squad];
        }
      });
  if (read.second_follows) {
    pilots.PutAll(later);
    for (size_t i = 0; i < later_members.size(); ++i) squads.At(i).MemberCount += later_members[i];
  }
  pilots.Settle();
  return read.whole;
}

}  // namespace zs
