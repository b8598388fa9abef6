// In-memory forms of one record of user.dat, squad.dat and score.dat, and their decoders.
// A decoder reads exactly one record's bytes; fields the zone server keeps for itself are skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zs {

inline constexpr size_t kPilotRecordSize = 196;
inline constexpr size_t kSquadRecordSize = 72;
inline constexpr size_t kScoreRecordSize = 28;
inline constexpr size_t kNameFieldSize = 32;

// A 32-byte name field: the bytes before the first NUL, or all 32 when there is none.
// Kept inline so that millions of records need no allocation of their own.
class NameText {
 public:
  NameText() = default;
  explicit NameText(const uint8_t* field);  // decodes a 32-byte field
  explicit NameText(std::string_view text);  // at most 32 characters are kept

  std::string_view view() const { return std::string_view(bytes_, size_); }
  bool operator==(std::string_view other) const { return view() == other; }

 private:
  char bytes_[kNameFieldSize] = {};
  uint8_t size_ = 0;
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
ScoreRecord DecodeScoreRecord(const uint8_t* bytes);  // kScoreRecordSize bytes

}  // namespace zs
