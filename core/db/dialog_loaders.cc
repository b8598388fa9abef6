#include "core/db/dialog_loaders.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "core/base/dialog_files.h"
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

// Reads records until the measured length is consumed, calling take_run(bytes, count) for each
// run of whole records that a block holds, and moving the bar with the share of bytes consumed
// after each record (take_run never shows anything, so the bar moves as it would record by
// record).
template <typename TakeRunFn>
bool ReadRecordRuns(DatFile& file, const DialogDatabase& db, DialogHost& host,
                    TakeRunFn take_run) {
  const uint64_t length = file.Length();
  if (length == 0) {
    // Some files measure 0 bytes and still fail to read, as a process's memory does: one read
    // tells them from an empty file. Whatever it delivers is past the measured end.
    uint8_t probe;
    file.Read(&probe, 1);
    return !ShowReadFailure(file, host);
  }
  RecordBlocks records(db.record_size * kBlockRecords,
                      [&file](void* buffer, size_t size) { return file.Read(buffer, size); });
  uint64_t offset = 0;
  // The bar shows (100 × bytes consumed) / length; the next record count at which that changes
  // is worked out once per change rather than dividing after every record.
  int bar = 0;
  uint64_t next_change = 0;
  for (;;) {
    // A record that starts before the measured end is read whole, or found malformed.
    const uint64_t left = (length - offset + db.record_size - 1) / db.record_size;
    const auto [bytes, count] = records.NextRun(db.record_size, static_cast<size_t>(
                                                    std::min<uint64_t>(left, kBlockRecords)));
    if (count == 0) {
      if (!ShowReadFailure(file, host))
        host.ShowMessage(db.malformed, "Data Error", MessageIcon::kError);
      return false;
    }
    take_run(bytes, count);
    for (size_t i = 0; i < count; ++i) {
      offset += db.record_size;
      if (offset >= next_change) {
        const uint64_t percent = offset * 100 / length;
        const int position = percent > 100 ? 100 : static_cast<int>(percent);
        if (position != bar) host.SetBar(bar = position);
        next_change = ((percent + 1) * length + 99) / 100;
      }
    }
    if (offset >= length) return true;
  }
}

// The same, calling take(bytes) for each record.
template <typename TakeFn>
bool ReadRecords(DatFile& file, const DialogDatabase& db, DialogHost& host, TakeFn take) {
  return ReadRecordRuns(file, db, host, [&](const uint8_t* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) take(bytes + i * db.record_size);
  });
}

template <typename TakeFn>
bool LoadRecords(DatFile& file, const DialogDatabase& db, DialogHost& host, TakeFn take) {
  host.SetCaption(db.caption);
  host.SetBar(0);
  return ReadRecords(file, db, host, take);
}

}  // namespace

bool ReadScoreFile(DatFile& scores, DialogHost& host,
                   const std::function<void(const ScoreRecord&)>& take) {
  return ReadRecords(scores, kScoreDatabase, host,
                     [&](const uint8_t* bytes) { take(DecodeScoreRecord(bytes)); });
}

bool ReadScoreFile(DatFile& scores, DialogHost& host, uint32_t score_id,
                   const std::function<void(std::span<const ScoreRecord>)>& take,
                   ScoreTotals* every) {
  std::vector<ScoreRecord> batch(kBlockRecords);
  return ReadRecordRuns(scores, kScoreDatabase, host, [&](const uint8_t* bytes, size_t count) {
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
    for (size_t j = 0; j < found; ++j)
      batch[j] = DecodeScoreRecord(bytes + size_t{matches[j]} * kScoreRecordSize);
    if (found > 0) take(std::span<const ScoreRecord>(batch.data(), found));
  });
}

bool LoadSquads(DatFile& file, IdTable<SquadRecord>& squads, DialogHost& host) {
  squads.Reserve(static_cast<size_t>(file.Length() / kSquadRecordSize));
  const bool loaded = LoadRecords(file, kSquadDatabase, host, [&](const uint8_t* bytes) {
    const SquadRecord squad = DecodeSquadRecord(bytes);
    squads.Put(squad.SquadID, squad);
  });
  squads.Settle();
  return loaded;
}

bool LoadPilots(DatFile& file, IdTable<PilotRecord>& pilots, IdTable<SquadRecord>& squads,
                DialogHost& host) {
  pilots.Reserve(static_cast<size_t>(file.Length() / kPilotRecordSize));
  const bool loaded = LoadRecords(file, kPilotDatabase, host, [&](const uint8_t* bytes) {
    const PilotRecord pilot = DecodePilotRecord(bytes);
    pilots.Put(pilot.UserID, pilot);
    if (SquadRecord* squad = squads.Get(pilot.SquadID)) ++squad->MemberCount;
  });
  pilots.Settle();
  return loaded;
}

}  // namespace zs
