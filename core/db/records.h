// In-memory forms of one record of user.dat, squad.dat and score.dat, with their decoders and
// encoders. A decoder reads exactly one record's bytes and skips the fields the zone server keeps
// for itself; an encoder writes exactly one record's bytes, with zeros in those fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/db/little_endian.h"
#include "core/db/record_layout.h"

namespace zs {

inline constexpr size_t kPilotRecordSize = pilot_layout::kSize;
inline constexpr size_t kSquadRecordSize = squad_layout::kSize;
inline constexpr size_t kScoreRecordSize = score_layout::kSize;

// A 32-byte name field: the bytes before the first NUL, or all 32 when there is none.
// Kept inline so that millions of records need no allocation of their own.
class NameText {
 public:
  NameText() = default;
  explicit NameText(const uint8_t* field);  // decodes a 32-byte field
  explicit NameText(std::string_view text);  // at most 32 characters are kept

  std::string_view view() const { return std::string_view(bytes_, size_); }
  // The whole field: the name, then NULs up to kNameFieldSize bytes.
  const char* field() const { return bytes_; }
  // Whether the name is free of the bytes that pages treat specially: the four that HTML
  // escapes (& < > ") and the line end. Known from the start, since pages print names millions
  // of times.
  bool plain() const { return plain_; }
  // Writes the 32-byte field: the name, then NULs up to the end of the field.
  void Encode(uint8_t* field) const;
  bool operator==(std::string_view other) const { return view() == other; }

 private:
  void FindPlain();

  char bytes_[kNameFieldSize] = {};
  uint8_t size_ = 0;
  bool plain_ = true;
};

struct PilotRecord {
  uint32_t UserID = 0;
  uint32_t SquadID = 0;
  uint32_t Created = 0;
  uint32_t LastSeen = 0;
  NameText Name;
};

// The accumulators are filled by the squad statistics; sums of kills and deaths are 64-bit so
// that a large squad cannot wrap them.
struct SquadRecord {
  uint32_t SquadID = 0;
  NameText Name;
  uint32_t MemberCount = 0;
  uint64_t TotalKills = 0;
  uint64_t TotalDeaths = 0;
  double TotalKillPoints = 0;
  double TotalFlagPoints = 0;
};

struct ScoreRecord {
  uint32_t RecordNumber = 0;
  uint32_t ScoreID = 0;
  uint32_t UserID = 0;
  uint16_t Kills = 0;
  uint16_t Deaths = 0;
  uint32_t KillPoints = 0;
  uint32_t FlagPoints = 0;
};

PilotRecord DecodePilotRecord(const uint8_t* bytes);  // kPilotRecordSize bytes
SquadRecord DecodeSquadRecord(const uint8_t* bytes);  // kSquadRecordSize bytes

// kScoreRecordSize bytes. Inline: millions of records are decoded in a row, each field straight
// into the record, which a call returning the record through memory would copy again.
inline ScoreRecord DecodeScoreRecord(const uint8_t* bytes) {
  namespace layout = score_layout;
  ScoreRecord r;
  r.RecordNumber = DecodeFixed32(bytes + layout::kRecordNumber);
  r.ScoreID = DecodeFixed32(bytes + layout::kScoreId);
  r.UserID = DecodeFixed32(bytes + layout::kUserId);
  r.Kills = DecodeFixed16(bytes + layout::kKills);
  r.Deaths = DecodeFixed16(bytes + layout::kDeaths);
  r.KillPoints = DecodeFixed32(bytes + layout::kKillPoints);
  r.FlagPoints = DecodeFixed32(bytes + layout::kFlagPoints);
  return r;
}

// Counts of many score records added up, as the usage figures total them.
struct ScoreTotals {
  uint64_t kills = 0;
  uint64_t kill_points = 0;
  uint64_t flag_points = 0;
};

// The accumulators of a squad are not part of squad.dat and are not written.
void EncodePilotRecord(const PilotRecord& record, uint8_t* out);  // kPilotRecordSize bytes
void EncodeSquadRecord(const SquadRecord& record, uint8_t* out);  // kSquadRecordSize bytes
void EncodeScoreRecord(const ScoreRecord& record, uint8_t* out);  // kScoreRecordSize bytes

}  // namespace zs
