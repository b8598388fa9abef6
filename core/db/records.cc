#include "core/db/records.h"

#include <algorithm>
#include <cstring>

#include "core/db/little_endian.h"

namespace zs {

NameText::NameText(const uint8_t* field) {
  const void* nul = std::memchr(field, 0, kNameFieldSize);
  size_ = static_cast<uint8_t>(nul ? static_cast<const uint8_t*>(nul) - field : kNameFieldSize);
  std::memcpy(bytes_, field, size_);
}

NameText::NameText(std::string_view text) {
  size_ = static_cast<uint8_t>(std::min(text.size(), kNameFieldSize));
  std::memcpy(bytes_, text.data(), size_);
}

// Field offsets of user.dat.
PilotRecord DecodePilotRecord(const uint8_t* bytes) {
  PilotRecord r;
  r.UserID = DecodeFixed32(bytes + 0);
  r.Name = NameText(bytes + 4);
  r.SquadID = DecodeFixed32(bytes + 164);
  r.LastSeen = DecodeFixed32(bytes + 184);
  r.Created = DecodeFixed32(bytes + 188);
  return r;
}

SquadRecord DecodeSquadRecord(const uint8_t* bytes) {
  SquadRecord r;
  r.SquadID = DecodeFixed32(bytes + 0);
  r.Name = NameText(bytes + 4);
  return r;
}

ScoreRecord DecodeScoreRecord(const uint8_t* bytes) {
  ScoreRecord r;
  r.RecordNumber = DecodeFixed32(bytes + 0);
  r.ScoreID = DecodeFixed32(bytes + 4);
  r.UserID = DecodeFixed32(bytes + 8);
  r.Kills = DecodeFixed16(bytes + 14);
  r.Deaths = DecodeFixed16(bytes + 16);
  r.KillPoints = DecodeFixed32(bytes + 20);
  r.FlagPoints = DecodeFixed32(bytes + 24);
  return r;
}

}  // namespace zs
