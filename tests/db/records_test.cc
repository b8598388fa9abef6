#include "core/db/records.h"

#include <gtest/gtest.h>

#include <string>

#include "core/db/record_stream.h"
#include "tests/support/temp_dir.h"
#include "tools/zonegen/zone_writer.h"

namespace zs {
namespace {

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

TEST(RecordsTest, DecodesEveryFieldLittleEndianAndSkipsUnusedOnes) {
  PilotRecord pilot;
  pilot.UserID = 0x01020304;
  pilot.Name = NameText(std::string_view("Ace"));
  pilot.SquadID = 0xFFFFFFFE;
  pilot.LastSeen = 1000000000;
  pilot.Created = 999999999;
  // 0xAB in every unused byte: a decoder reading the wrong offset would pick it up.
  const std::string pilot_bytes = EncodePilotRecord(pilot, 0xAB);
  ASSERT_EQ(pilot_bytes.size(), kPilotRecordSize);
  EXPECT_EQ(static_cast<uint8_t>(pilot_bytes[0]), 0x04);
  const PilotRecord p = DecodePilotRecord(Bytes(pilot_bytes));
  EXPECT_EQ(p.UserID, 0x01020304u);
  EXPECT_EQ(p.Name.view(), "Ace");
  EXPECT_EQ(p.SquadID, 0xFFFFFFFEu);
  EXPECT_EQ(p.LastSeen, 1000000000u);
  EXPECT_EQ(p.Created, 999999999u);

  ScoreRecord score{0xA0B0C0D0, 7, 42, 65535, 3, 4294967295u, 12};
  const ScoreRecord s = DecodeScoreRecord(Bytes(EncodeScoreRecord(score, 0xCD)));
  EXPECT_EQ(s.RecordNumber, 0xA0B0C0D0u);
  EXPECT_EQ(s.ScoreID, 7u);
  EXPECT_EQ(s.UserID, 42u);
  EXPECT_EQ(s.Kills, 65535);
  EXPECT_EQ(s.Deaths, 3);
  EXPECT_EQ(s.KillPoints, 4294967295u);
  EXPECT_EQ(s.FlagPoints, 12u);

  SquadRecord squad;
  squad.SquadID = 9;
  squad.Name = NameText(std::string_view("<Sq&d>"));
  const SquadRecord q = DecodeSquadRecord(Bytes(EncodeSquadRecord(squad, 0xEF)));
  EXPECT_EQ(q.SquadID, 9u);
  EXPECT_EQ(q.Name.view(), "<Sq&d>");
  EXPECT_EQ(q.MemberCount, 0u);
  EXPECT_EQ(q.TotalKills, 0u);
}

TEST(RecordsTest, NameFieldRules) {
  struct Case {
    std::string field;
    std::string name;
  };
  const std::string full(32, 'N');
  const Case cases[] = {
      {NameField(""), ""},
      {NameField("Bob", "junk after"), "Bob"},
      {NameField(full), full},  // no NUL: all 32 bytes, nothing of the next field
      {NameField("caf\xE9"), "caf\xE9"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.field.size(), 32u);
    // The field is followed by other bytes, as in a record.
    const std::string bytes = c.field + "XXXX";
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
  PilotRecord pilot;
  EXPECT_TRUE(ReadPilotRecord(in, pilot).AtEnd());
}

}  // namespace
}  // namespace zs
