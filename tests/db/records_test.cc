#include "core/db/records.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "core/db/record_stream.h"
#include "tests/support/temp_dir.h"
#include "tools/zonegen/zone_writer.h"

namespace zs {
namespace {

using std::string_view_literals::operator""sv;

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// A record's bytes from hex pairs; "--" marks a byte of a field the zone server keeps for itself,
// given here as `unused`. Spaces are for the reader.
std::string RecordBytes(std::string_view hex, uint8_t unused) {
  std::string bytes;
  for (size_t i = 0; i < hex.size();) {
    if (hex[i] == ' ') {
      ++i;
      continue;
    }
    const std::string_view pair = hex.substr(i, 2);
    unsigned value = unused;
    if (pair != "--") {
      const auto [end, error] = std::from_chars(pair.data(), pair.data() + pair.size(), value, 16);
      EXPECT_TRUE(error == std::errc() && end == pair.data() + 2) << "bad hex pair " << pair;
    }
    bytes += static_cast<char>(value);
    i += 2;
  }
  return bytes;
}

// Sixteen bytes a line, so that a mismatch shows as a diff of the lines around it.
std::string Hex(const std::string& bytes) {
  std::string text;
  for (size_t i = 0; i < bytes.size(); ++i) {
    char pair[4];
    std::snprintf(pair, sizeof pair, "%02X", static_cast<uint8_t>(bytes[i]));
    text += pair;
    text += (i % 16 == 15 || i + 1 == bytes.size()) ? '\n' : ' ';
  }
  return text;
}

// The core encoder writes every byte of the record, zeros in the zone server's fields, whatever
// the buffer held; the byte-string encoder puts its filler there instead.
template <typename Record>
void ExpectEncodesTo(const Record& record, std::string_view hex,
                     void (*encode)(const std::type_identity_t<Record>&, uint8_t*),
                     std::string (*encode_filled)(const std::type_identity_t<Record>&, uint8_t)) {
  const std::string zeroed = RecordBytes(hex, 0x00);
  std::string out(zeroed.size(), '\xEE');
  encode(record, reinterpret_cast<uint8_t*>(out.data()));
  EXPECT_EQ(Hex(out), Hex(zeroed));
  EXPECT_EQ(Hex(encode_filled(record, 0xA5)), Hex(RecordBytes(hex, 0xA5)));
}

// The field values are picked so that a field read from or written to the wrong offset, with the
// wrong width or in the wrong byte order, gives another value. Decoding runs with 0xFF in the zone
// server's fields, which the decoders must not pick up.

constexpr std::string_view kPilotHex =
    "0D 0C 0B 0A"                                      //   0 UserID
    "41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50"  //   4 Name, 32 bytes and no NUL
    "51 52 53 54 55 56 57 58 59 5A 30 31 32 33 34 35"  //
    "-- -- -- -- -- -- -- -- -- -- -- -- -- -- -- --"  //  36
    "-- -- -- -- -- -- -- -- -- -- -- -- -- -- -- --"  //
    "-- -- -- -- -- -- -- -- -- -- -- -- -- -- -- --"  //
    "-- -- -- -- -- -- -- -- -- -- -- -- -- -- -- --"  //
    "-- -- -- -- -- -- -- -- -- -- -- -- -- -- -- --"  //
    "-- -- -- -- -- -- -- -- -- -- -- -- -- -- -- --"  //
    "-- -- -- -- -- -- -- -- -- -- -- -- -- -- -- --"  //
    "-- -- -- -- -- -- -- -- -- -- -- -- -- -- -- --"  //
    "FE FF FF FF"                                      // 164 SquadID
    "-- -- -- -- -- -- -- -- -- -- -- -- -- -- -- --"  // 168
    "7F 00 92 65"                                      // 184 LastSeen
    "80 43 6D 38"                                      // 188 Created
    "-- -- -- --";                                     // 192

TEST(RecordLayoutTest, PilotRecord) {
  const PilotRecord want{.UserID = 0x0A0B0C0D,
                         .SquadID = 0xFFFFFFFE,
                         .Created = 946684800,    // 2000-01-01 00:00:00 UTC
                         .LastSeen = 1704067199,  // 2023-12-31 23:59:59 UTC
                         .Name = NameText("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"sv)};
  ASSERT_EQ(RecordBytes(kPilotHex, 0).size(), kPilotRecordSize);
  const PilotRecord p = DecodePilotRecord(Bytes(RecordBytes(kPilotHex, 0xFF)));
  EXPECT_EQ(p.UserID, want.UserID);
  EXPECT_EQ(p.Name.view(), want.Name.view());
  EXPECT_EQ(p.SquadID, want.SquadID);
  EXPECT_EQ(p.LastSeen, want.LastSeen);
  EXPECT_EQ(p.Created, want.Created);
  ExpectEncodesTo(want, kPilotHex, EncodePilotRecord, EncodePilotRecord);
}

constexpr std::string_view kSquadHex =
    "55 DA BA 00"                                      //  0 SquadID
    "80 4C 65 73 20 C9 74 6F 69 6C 65 73 FF 00 00 00"  //  4 Name, 13 bytes and NULs
    "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"  //
    "-- -- -- -- -- -- -- -- -- -- -- -- -- -- -- --"  // 36
    "-- -- -- -- -- -- -- -- -- -- -- -- -- -- -- --"  //
    "-- -- -- --";                                     //

TEST(RecordLayoutTest, SquadRecord) {
  const SquadRecord want{.SquadID = 0x00BADA55, .Name = NameText("\x80Les \xC9toiles\xFF"sv)};
  ASSERT_EQ(RecordBytes(kSquadHex, 0).size(), kSquadRecordSize);
  const SquadRecord q = DecodeSquadRecord(Bytes(RecordBytes(kSquadHex, 0xFF)));
  EXPECT_EQ(q.SquadID, want.SquadID);
  EXPECT_EQ(q.Name.view(), want.Name.view());
  EXPECT_EQ(q.MemberCount, 0u);
  EXPECT_EQ(q.TotalKills, 0u);
  EXPECT_EQ(q.TotalDeaths, 0u);
  EXPECT_EQ(q.TotalKillPoints, 0.0);
  EXPECT_EQ(q.TotalFlagPoints, 0.0);
  // Accumulators are not part of the file: a squad that has them encodes as one that has not.
  SquadRecord counted = want;
  counted.MemberCount = 3;
  counted.TotalKills = 10;
  counted.TotalKillPoints = 2.5;
  ExpectEncodesTo(counted, kSquadHex, EncodeSquadRecord, EncodeSquadRecord);
}

constexpr std::string_view kScoreHex =
    "44 33 22 11"   //  0 RecordNumber
    "05 01 00 00"   //  4 ScoreID
    "0D 0C 0B 0A"   //  8 UserID
    "-- --"         // 12
    "FE FF"         // 14 Kills
    "02 01"         // 16 Deaths
    "-- --"         // 18
    "EF CD AB 89"   // 20 KillPoints
    "EE FF C0 00";  // 24 FlagPoints

TEST(RecordLayoutTest, ScoreRecord) {
  const ScoreRecord want{.RecordNumber = 0x11223344,
                         .ScoreID = 261,
                         .UserID = 0x0A0B0C0D,
                         .Kills = 65534,
                         .Deaths = 258,
                         .KillPoints = 0x89ABCDEF,
                         .FlagPoints = 0x00C0FFEE};
  ASSERT_EQ(RecordBytes(kScoreHex, 0).size(), kScoreRecordSize);
  const ScoreRecord s = DecodeScoreRecord(Bytes(RecordBytes(kScoreHex, 0xFF)));
  EXPECT_EQ(s.RecordNumber, want.RecordNumber);
  EXPECT_EQ(s.ScoreID, want.ScoreID);
  EXPECT_EQ(s.UserID, want.UserID);
  EXPECT_EQ(s.Kills, want.Kills);
  EXPECT_EQ(s.Deaths, want.Deaths);
  EXPECT_EQ(s.KillPoints, want.KillPoints);
  EXPECT_EQ(s.FlagPoints, want.FlagPoints);
  ExpectEncodesTo(want, kScoreHex, EncodeScoreRecord, EncodeScoreRecord);
}

TEST(RecordsTest, NameFieldRules) {
  struct Case {
    std::string_view field;  // NULs make up the rest of the 32 bytes
    std::string_view name;
  };
  const std::string full(32, 'N');
  const Case cases[] = {
      {""sv, ""sv},
      {"\0Bob"sv, ""sv},
      {"Bob\0junk after"sv, "Bob"sv},
      {full, full},  // no NUL: all 32 bytes, nothing of the next field
      {"caf\xE9"sv, "caf\xE9"sv},
  };
  for (const Case& c : cases) {
    std::string bytes(c.field);
    bytes.resize(kNameFieldSize, '\0');
    // The field is followed by other bytes, as in a record.
    bytes += "XXXX";
    EXPECT_EQ(NameText(Bytes(bytes)).view(), c.name);
  }
}

TEST(RecordStreamTest, ReadsWholeRecordsAcrossBlocksAndStopsAtAPartialOne) {
  testing::TempDir dir;
  std::string bytes;
  // More than one block, so records straddle block boundaries.
  const uint32_t kCount = RecordStream::kBlockSize / kScoreRecordSize + 1000;
  for (uint32_t i = 0; i < kCount; ++i) bytes += EncodeScoreRecord(ScoreRecord{i, i % 5, i * 3});
  bytes += std::string(20, '\x01');
  testing::WriteFile(dir / "score.dat", bytes);

  RecordStream in;
  ASSERT_TRUE(in.Open(dir / "score.dat"));
  uint32_t n = 0;
  ScoreRecord record;
  while (!ReadScoreRecord(in, record).AtEnd()) {
    ASSERT_EQ(record.RecordNumber, n);
    ASSERT_EQ(record.UserID, n * 3);
    ++n;
  }
  EXPECT_EQ(n, kCount);
  EXPECT_EQ(record.RecordNumber, kCount - 1) << "a partial record leaves the record unchanged";
}

TEST(RecordStreamTest, MissingFilesAndDirectoriesCannotBeOpened) {
  testing::TempDir dir;
  RecordStream in;
  EXPECT_FALSE(in.Open(dir / "missing.dat"));
  EXPECT_FALSE(in.Open(dir.path()));
  testing::WriteFile(dir / "empty.dat", "");
  ASSERT_TRUE(in.Open(dir / "empty.dat"));
  ScoreRecord score;
  EXPECT_TRUE(ReadScoreRecord(in, score).AtEnd());
}

}  // namespace
}  // namespace zs
