#include "tools/zonegen/zone_writer.h"

#include <algorithm>

#include "core/db/little_endian.h"

namespace zs {
namespace {

void Put32(std::string& bytes, size_t offset, uint32_t value) {
  EncodeFixed32(reinterpret_cast<uint8_t*>(bytes.data()) + offset, value);
}

void Put16(std::string& bytes, size_t offset, uint16_t value) {
  EncodeFixed16(reinterpret_cast<uint8_t*>(bytes.data()) + offset, value);
}

}  // namespace

std::string NameField(const std::string& name, const std::string& after_nul) {
  std::string field(kNameFieldSize, '\0');
  std::copy_n(name.begin(), std::min(name.size(), kNameFieldSize), field.begin());
  if (name.size() + 1 < kNameFieldSize) {
    const size_t room = kNameFieldSize - name.size() - 1;
    std::copy_n(after_nul.begin(), std::min(after_nul.size(), room),
                field.begin() + static_cast<ptrdiff_t>(name.size() + 1));
  }
  return field;
}

std::string EncodePilotRecord(const PilotRecord& record, uint8_t filler) {
  std::string bytes(kPilotRecordSize, static_cast<char>(filler));
  Put32(bytes, 0, record.UserID);
  bytes.replace(4, kNameFieldSize, NameField(std::string(record.Name.view())));
  Put32(bytes, 164, record.SquadID);
  Put32(bytes, 184, record.LastSeen);
  Put32(bytes, 188, record.Created);
  return bytes;
}

std::string EncodeSquadRecord(const SquadRecord& record, uint8_t filler) {
  std::string bytes(kSquadRecordSize, static_cast<char>(filler));
  Put32(bytes, 0, record.SquadID);
  bytes.replace(4, kNameFieldSize, NameField(std::string(record.Name.view())));
  return bytes;
}

std::string EncodeScoreRecord(const ScoreRecord& record, uint8_t filler) {
  std::string bytes(kScoreRecordSize, static_cast<char>(filler));
  Put32(bytes, 0, record.RecordNumber);
  Put32(bytes, 4, record.ScoreID);
  Put32(bytes, 8, record.UserID);
  Put16(bytes, 14, record.Kills);
  Put16(bytes, 16, record.Deaths);
  Put32(bytes, 20, record.KillPoints);
  Put32(bytes, 24, record.FlagPoints);
  return bytes;
}

}  // namespace zs
