#include "core/db/dialog_loaders.h"

#include <string_view>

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

// Reads records until the measured length is consumed, calling take(bytes) for each and moving
// the bar with the share of bytes consumed.
template <typename TakeFn>
bool ReadRecords(DatFile& file, const DialogDatabase& db, DialogHost& host, TakeFn take) {
  const uint64_t length = file.Length();
  if (length == 0) return true;
  RecordBlocks records(db.record_size * kBlockRecords,
                      [&file](void* buffer, size_t size) { return file.Read(buffer, size); });
  uint64_t offset = 0;
  // The bar shows (100 × bytes consumed) / length; the next record count at which that changes
  // is worked out once per change rather than dividing after every record.
  int bar = 0;
  uint64_t next_change = 0;
  for (;;) {
    const uint8_t* bytes = records.Next(db.record_size);
    if (bytes == nullptr) {
      host.ShowMessage(db.malformed, "Data Error", MessageIcon::kError);
      return false;
    }
    take(bytes);
    offset += db.record_size;
    if (offset >= next_change) {
      const uint64_t percent = offset * 100 / length;
      const int position = percent > 100 ? 100 : static_cast<int>(percent);
      if (position != bar) host.SetBar(bar = position);
      next_change = ((percent + 1) * length + 99) / 100;
    }
    if (offset >= length) return true;
  }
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
                   const std::function<void(const ScoreRecord&)>& take) {
  return ReadRecords(scores, kScoreDatabase, host, [&](const uint8_t* bytes) {
    // Most records belong to other score IDs: those are passed over before decoding.
    if (DecodeFixed32(bytes + score_layout::kScoreId) == score_id) take(DecodeScoreRecord(bytes));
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
