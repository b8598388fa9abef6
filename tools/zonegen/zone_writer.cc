/*
 * Turns records into strings of their full record size. Each buffer starts zeroed, the encoder
 * taking a pointer writes the record into it, and Fill then overwrites the layout's unused spans.
 * Filling comes last, so those spans hold the filler whatever the encoder left there. NameField
 * separately builds the fixed-size bytes of a name.
 */
#include "tools/zonegen/zone_writer.h"

#include <algorithm>
#include <span>

#include "core/db/record_layout.h"

namespace zs {
namespace {

uint8_t* Data(std::string& bytes) { return reinterpret_cast<uint8_t*>(bytes.data()); }

void Fill(std::string& bytes, std::span<const ByteSpan> unused, uint8_t filler) {
  for (const ByteSpan& span : unused)
    std::fill_n(bytes.begin() + static_cast<ptrdiff_t>(span.offset), span.size,
                static_cast<char>(filler));
}

}  // namespace

std::string NameField(const std::string& name, const std::string& after_nul) {
  std::string field(kNameFieldSize, '\0');
  std::copy_n(name.begin(), std::min(name.size(), kNameFieldSize), field.begin());
  // The field starts zeroed, so skipping one byte leaves the NUL in place. In a 32-byte field, a
  // 30-byte name leaves room for one byte of `after_nul`, a 31-byte name for none.
  if (name.size() + 1 < kNameFieldSize) {
    const size_t room = kNameFieldSize - name.size() - 1;
    std::copy_n(after_nul.begin(), std::min(after_nul.size(), room),
                field.begin() + static_cast<ptrdiff_t>(name.size() + 1));
  }
  return field;
}

std::string EncodePilotRecord(const PilotRecord& record, uint8_t filler) {
  std::string bytes(kPilotRecordSize, '\0');
  EncodePilotRecord(record, Data(bytes));
  Fill(bytes, pilot_layout::kUnused, filler);
  return bytes;
}

std::string EncodeSquadRecord(const SquadRecord& record, uint8_t filler) {
  std::string bytes(kSquadRecordSize, '\0');
  EncodeSquadRecord(record, Data(bytes));
  Fill(bytes, squad_layout::kUnused, filler);
  return bytes;
}

std::string EncodeScoreRecord(const ScoreRecord& record, uint8_t filler) {
  std::string bytes(kScoreRecordSize, '\0');
  EncodeScoreRecord(record, Data(bytes));
  Fill(bytes, score_layout::kUnused, filler);
  return bytes;
}

}  // namespace zs
