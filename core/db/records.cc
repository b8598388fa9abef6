/*
 * Converts database records between their fixed byte layouts and the in-memory structs, with
 * offsets taken from record_layout.h and integers in little-endian order. Names pass through
 * NameText, which keeps up to 32 bytes with a length and a flag computed once at construction.
 * Encoders zero the unused spans and then write the named fields, so a decoded record written back
 * loses whatever those spans held.
 */
#include "core/db/records.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "core/db/little_endian.h"

namespace zs {
namespace {

void ZeroUnused(std::span<const ByteSpan> unused, uint8_t* out) {
  for (const ByteSpan& span : unused) std::memset(out + span.offset, 0, span.size);
}

}  // namespace

NameText::NameText(const uint8_t* field) {
  // The search stops at 32 bytes, since a full name has no NUL and other record bytes follow
  // directly.
  const void* nul = std::memchr(field, 0, kNameFieldSize);
  size_ = static_cast<uint8_t>(nul ? static_cast<const uint8_t*>(nul) - field : kNameFieldSize);
  std::memcpy(bytes_, field, size_);
  FindPlain();
}

NameText::NameText(std::string_view text) {
  size_ = static_cast<uint8_t>(std::min(text.size(), kNameFieldSize));
  // Bytes past size_ keep the zeros of the member initializer, which field() relies on for its
  // padding.
  std::memcpy(bytes_, text.data(), size_);
  FindPlain();
}

// Both constructors that take a name call this after setting size_; an empty name counts as plain.
void NameText::FindPlain() {
  plain_ = std::all_of(bytes_, bytes_ + size_, [](char c) {
    return c != '&' && c != '<' && c != '>' && c != '"' && c != '\n';
  });
}

void NameText::Encode(uint8_t* field) const {
  std::memcpy(field, bytes_, size_);
  // A 3-byte name gets 29 NULs; a 32-byte name gets none and fills the field unterminated.
  std::memset(field + size_, 0, kNameFieldSize - size_);
}

PilotRecord DecodePilotRecord(const uint8_t* bytes) {
  namespace layout = pilot_layout;
  PilotRecord r;
  r.UserID = DecodeFixed32(bytes + layout::kUserId);
  r.Name = NameText(bytes + layout::kName);
  r.SquadID = DecodeFixed32(bytes + layout::kSquadId);
  r.LastSeen = DecodeFixed32(bytes + layout::kLastSeen);
  r.Created = DecodeFixed32(bytes + layout::kCreated);
  return r;
}

SquadRecord DecodeSquadRecord(const uint8_t* bytes) {
  namespace layout = squad_layout;
  SquadRecord r;
  r.SquadID = DecodeFixed32(bytes + layout::kSquadId);
  r.Name = NameText(bytes + layout::kName);
  return r;
}

// Each byte is written once: the layouts' fields and unused spans cover the record exactly.
void EncodePilotRecord(const PilotRecord& record, uint8_t* out) {
  namespace layout = pilot_layout;
  // Clears 128 + 16 + 4 = 148 bytes; the five fields below fill the other 48 of 196.
  ZeroUnused(layout::kUnused, out);
  EncodeFixed32(out + layout::kUserId, record.UserID);
  record.Name.Encode(out + layout::kName);
  EncodeFixed32(out + layout::kSquadId, record.SquadID);
  EncodeFixed32(out + layout::kLastSeen, record.LastSeen);
  EncodeFixed32(out + layout::kCreated, record.Created);
}

void EncodeSquadRecord(const SquadRecord& record, uint8_t* out) {
  namespace layout = squad_layout;
  ZeroUnused(layout::kUnused, out);
  EncodeFixed32(out + layout::kSquadId, record.SquadID);
  record.Name.Encode(out + layout::kName);
}

void EncodeScoreRecord(const ScoreRecord& record, uint8_t* out) {
  namespace layout = score_layout;
  ZeroUnused(layout::kUnused, out);
  EncodeFixed32(out + layout::kRecordNumber, record.RecordNumber);
  EncodeFixed32(out + layout::kScoreId, record.ScoreID);
  EncodeFixed32(out + layout::kUserId, record.UserID);
  EncodeFixed16(out + layout::kKills, record.Kills);
  EncodeFixed16(out + layout::kDeaths, record.Deaths);
  EncodeFixed32(out + layout::kKillPoints, record.KillPoints);
  EncodeFixed32(out + layout::kFlagPoints, record.FlagPoints);
}

}  // namespace zs
