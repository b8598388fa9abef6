/*
 * Tests MakeSampleZone by decoding the bytes it returns and checking them as records. Decode
 * splits the three files through DecodeAll; the tests then look at repeatability, sizes and
 * distinct keys, lifelike variety, and values that rise with the record number. Zones are built in
 * memory, and the tests share no state. Rating and RisesFrom define what rising means for the last
 * test.
 */
#include "tools/zonegen/sample_zone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/db/records.h"

namespace zs {
namespace {

// Each vector keeps the order of the records in its file, which lets the last test compare two
// zones index by index.
struct DecodedZone {
  std::vector<PilotRecord> pilots;
  std::vector<SquadRecord> squads;
  std::vector<ScoreRecord> scores;
};

// Reads whole records and drops a shorter rest at the end, so a wrong file length does not show
// here; the tests compare sizes themselves.
template <typename Record>
std::vector<Record> DecodeAll(const std::string& bytes, size_t size,
                              Record (*decode)(const uint8_t*)) {
  std::vector<Record> records;
  for (size_t at = 0; at + size <= bytes.size(); at += size)
    records.push_back(decode(reinterpret_cast<const uint8_t*>(bytes.data() + at)));
  return records;
}

DecodedZone Decode(const SampleZone& zone) {
  return {DecodeAll(zone.users, kPilotRecordSize, &DecodePilotRecord),
          DecodeAll(zone.squads, kSquadRecordSize, &DecodeSquadRecord),
          DecodeAll(zone.scores, kScoreRecordSize, &DecodeScoreRecord)};
}

// Equals the number of records exactly when no two share a key.
template <typename Record, typename Key>
size_t DistinctCount(const std::vector<Record>& records, Key key) {
  std::set<uint32_t> keys;
  for (const Record& r : records) keys.insert(key(r));
  return keys.size();
}

TEST(SampleZoneTest, BytesFollowFromTheSeedAlone) {
  SampleZoneOptions options;
  options.seed = 7;
  const SampleZone first = MakeSampleZone(options);
  const SampleZone again = MakeSampleZone(options);
  EXPECT_EQ(first.users, again.users);
  EXPECT_EQ(first.squads, again.squads);
  EXPECT_EQ(first.scores, again.scores);

  // Another seed must show in each of the three files, which catches a generator that uses it for
  // just one of them.
  options.seed = 8;
  const SampleZone other = MakeSampleZone(options);
  EXPECT_NE(first.users, other.users);
  EXPECT_NE(first.squads, other.squads);
  EXPECT_NE(first.scores, other.scores);

  // More scores must not reshuffle the pilots and squads of the same seed.
  options.seed = 7;
  options.scores *= 2;
  const SampleZone more = MakeSampleZone(options);
  EXPECT_EQ(first.users, more.users);
  EXPECT_EQ(first.squads, more.squads);
}

TEST(SampleZoneTest, FilesHoldTheRequestedRecordsUnderDistinctKeys) {
  struct Case {
    uint32_t pilots, squads, scores, score_ids;
    bool sparse;
  };
  // The edges come first: an empty zone, a pilot without squads, and scores with no pilot to own
  // them.
  const Case cases[] = {
      {0, 0, 0, 0, false},      {1, 0, 5, 1, false},      {0, 3, 10, 2, true},
      {250, 7, 1000, 4, false}, {300, 10, 5000, 3, true}, {20, 2, 200, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.pilots << " pilots, " << c.squads << " squads, "
                                      << c.scores << " scores, sparse " << c.sparse);
    SampleZoneOptions options;
    options.pilots = c.pilots;
    options.squads = c.squads;
    options.scores = c.scores;
    options.score_ids = c.score_ids;
    options.sparse = c.sparse;
    const SampleZone zone = MakeSampleZone(options);
    EXPECT_EQ(zone.users.size(), c.pilots * kPilotRecordSize);
    EXPECT_EQ(zone.squads.size(), c.squads * kSquadRecordSize);
    EXPECT_EQ(zone.scores.size(), c.scores * kScoreRecordSize);
    // With no scores the list of score IDs must be empty, whatever number was asked for.
    EXPECT_EQ(zone.score_ids.size(), c.scores > 0 ? c.score_ids : 0);
    // The binary_search below relies on this order.
    EXPECT_TRUE(std::is_sorted(zone.score_ids.begin(), zone.score_ids.end()));

    // A repeated key would silently replace a record when the zone is loaded.
    const DecodedZone decoded = Decode(zone);
    EXPECT_EQ(DistinctCount(decoded.pilots, [](const PilotRecord& r) { return r.UserID; }),
              c.pilots);
    EXPECT_EQ(DistinctCount(decoded.squads, [](const SquadRecord& r) { return r.SquadID; }),
              c.squads);
    EXPECT_EQ(DistinctCount(decoded.scores, [](const ScoreRecord& r) { return r.RecordNumber; }),
              c.scores);
    for (const ScoreRecord& score : decoded.scores)
      EXPECT_TRUE(std::binary_search(zone.score_ids.begin(), zone.score_ids.end(), score.ScoreID));
  }
}

// Whether some pilot's name field has a byte other than zero directly after its first NUL, as when
// a shorter name is written over a longer one: "Al", NUL, "x" counts. Bytes further on are not
// looked at.
bool HasLeftoverAfterNul(const std::string& users) {
  for (size_t at = 0; at < users.size(); at += kPilotRecordSize) {
    const char* field = users.data() + at + 4;
    // The search stops one byte short of the field's end, so that nul[1] is still inside the
    // field.
    const char* nul = static_cast<const char*>(std::memchr(field, 0, kNameFieldSize - 1));
    if (nul != nullptr && nul[1] != '\0') return true;
  }
  return false;
}

// Checks that the sample has the awkward cases a real zone would bring. Most checks ask for at
// least one such record rather than an exact number, so they depend on the fixed seeds and counts
// below.
TEST(SampleZoneTest, LooksLikeALiveZone) {
  for (const bool sparse : {false, true}) {
    SCOPED_TRACE(sparse ? "sparse" : "dense");
    SampleZoneOptions options;
    options.seed = sparse ? 11 : 12;
    options.pilots = 1000;
    options.squads = 40;
    options.scores = 2000;
    options.score_ids = 3;
    options.sparse = sparse;
    const SampleZone zone = MakeSampleZone(options);
    const DecodedZone decoded = Decode(zone);

    std::map<uint32_t, uint32_t> members;
    // Squads start at zero so that those without members still count towards the median size.
    for (const SquadRecord& squad : decoded.squads) members[squad.SquadID] = 0;
    std::set<uint32_t> user_ids;
    size_t squadless = 0, html = 0, high = 0, full = 0;
    uint32_t first_seen = options.now;
    for (const PilotRecord& pilot : decoded.pilots) {
      user_ids.insert(pilot.UserID);
      auto squad = members.find(pilot.SquadID);
      // Any squad ID without a squad record counts as squadless, whatever its value.
      if (squad == members.end()) {
        ++squadless;
      } else {
        ++squad->second;
      }
      EXPECT_LE(options.now - 365 * 86400, pilot.Created);
      EXPECT_LE(pilot.Created, pilot.LastSeen);
      EXPECT_LE(pilot.LastSeen, options.now);
      first_seen = std::min(first_seen, pilot.LastSeen);
    }
    EXPECT_GT(squadless, 0u);
    // At least one pilot must have been last seen more than 300 days before now.
    EXPECT_LT(first_seen, options.now - 300 * 86400) << "activity should span the year";

    std::vector<uint32_t> sizes;
    for (const auto& [id, count] : members) sizes.push_back(count);
    std::sort(sizes.begin(), sizes.end());
    // With 40 squads the median is the element at index 20; if it has 4 members, the largest squad
    // needs 20.
    EXPECT_GE(sizes.back(), 5 * sizes[sizes.size() / 2]) << "squad sizes should differ widely";

    // The views own no bytes, so the loops below take the records by reference, not as copies that
    // would end with each step.
    std::vector<std::string_view> names;
    for (const PilotRecord& pilot : decoded.pilots) names.push_back(pilot.Name.view());
    for (const SquadRecord& squad : decoded.squads) names.push_back(squad.Name.view());
    for (const std::string_view name : names) {
      if (name.find_first_of("&<>\"") != std::string_view::npos) ++html;
      // The mask finds bytes outside ASCII whether char is signed or not.
      if (std::any_of(name.begin(), name.end(), [](char c) { return c & 0x80; })) ++high;
      // Such a name fills its field and leaves no room for a NUL.
      if (name.size() == kNameFieldSize) ++full;
    }
    EXPECT_GT(html, 0u);
    EXPECT_GT(high, 0u);
    EXPECT_GT(full, 0u);
    EXPECT_TRUE(HasLeftoverAfterNul(zone.users));

    std::set<uint32_t> scorers, score_ids;
    std::set<std::pair<uint32_t, uint32_t>> pairs;
    size_t orphans = 0, deathless = 0, flagless = 0, repeated = 0;
    std::vector<uint16_t> kills;
    for (const ScoreRecord& score : decoded.scores) {
      score_ids.insert(score.ScoreID);
      kills.push_back(score.Kills);
      if (score.FlagPoints == 0) ++flagless;
      // Scores of unknown pilots are counted and then left out of the checks on pilots below.
      if (!user_ids.count(score.UserID)) {
        ++orphans;
        continue;
      }
      scorers.insert(score.UserID);
      // Kills without deaths matter because a kills-to-deaths quotient would divide by zero.
      if (score.Kills > 0 && score.Deaths == 0) ++deathless;
      // insert gives false in second when the pair of score ID and pilot is already there.
      if (!pairs.insert({score.ScoreID, score.UserID}).second) ++repeated;
    }
    EXPECT_GT(orphans, 0u);
    EXPECT_GT(deathless, 0u);
    EXPECT_LT(scorers.size(), user_ids.size()) << "some pilots should never have scored";
    EXPECT_EQ(repeated, 0u) << "a pilot has one record per score ID";
    EXPECT_GT(flagless, 0u);
    EXPECT_LT(flagless, decoded.scores.size());
    std::sort(kills.begin(), kills.end());
    // Half the records stay low while the best goes far beyond: the median is below 50 and the
    // maximum above 1000.
    EXPECT_LT(kills[kills.size() / 2], 50);
    EXPECT_GT(kills.back(), 1000);

    // Equal sets mean that each listed score ID is used and no unlisted one appears.
    EXPECT_EQ(score_ids, std::set<uint32_t>(zone.score_ids.begin(), zone.score_ids.end()));
    EXPECT_EQ(score_ids.size(), 3u);
    EXPECT_NE(zone.score_ids, (std::vector<uint32_t>{0, 1, 2}));

    // IDs above this bound would turn negative in a signed 32-bit integer. A sparse zone must have
    // some among its pilots, squads and records, a dense one none.
    const auto above = [](uint32_t id) { return id > 0x80000000u; };
    const auto any_above = [&](const auto& records, auto key) {
      return std::any_of(records.begin(), records.end(),
                         [&](const auto& r) { return above(key(r)); });
    };
    EXPECT_EQ(any_above(decoded.pilots, [](const PilotRecord& r) { return r.UserID; }), sparse);
    EXPECT_EQ(any_above(decoded.squads, [](const SquadRecord& r) { return r.SquadID; }), sparse);
    EXPECT_EQ(any_above(decoded.scores, [](const ScoreRecord& r) { return r.RecordNumber; }),
              sparse);
  }
}

// Whole-number rating in 64 bits, so the products cannot overflow. 500 kill points, 20 kills and 5
// deaths give 10 * (500 + 150) / 120 = 54. More deaths than kills count as a surplus of 0, not as
// a wrapped negative.
uint64_t Rating(const ScoreRecord& s) {
  const uint64_t surplus = s.Kills > s.Deaths ? s.Kills - s.Deaths : 0;
  return 10 * (uint64_t{s.KillPoints} + 10 * surplus) / (uint64_t{s.Kills} + 100);
}

// Whether `later` is at least as good as `earlier` in each pilot statistic, and strictly better
// in total points; quotients are compared by cross-multiplying.
bool RisesFrom(const ScoreRecord& earlier, const ScoreRecord& later) {
  const auto total = [](const ScoreRecord& s) { return uint64_t{s.KillPoints} + s.FlagPoints; };
  // For points per kill, 100 points from 5 kills and then 300 from 10 compare as 300 * 5 >= 100 *
  // 10. Multiplying keeps the fractions that division would cut off and allows zero kills or
  // deaths. Only the total must rise strictly; the other values may stay equal.
  return total(later) > total(earlier) && later.FlagPoints >= earlier.FlagPoints &&
         later.KillPoints >= earlier.KillPoints && later.Kills >= earlier.Kills &&
         later.Deaths >= earlier.Deaths &&
         uint64_t{later.KillPoints} * earlier.Kills >= uint64_t{earlier.KillPoints} * later.Kills &&
         uint64_t{later.Kills} * earlier.Deaths >= uint64_t{earlier.Kills} * later.Deaths &&
         Rating(later) >= Rating(earlier);
}

// Makes the same zone with and without the ascending option. Users, squads, score IDs and the keys
// of each score record must match, so the option may change nothing but the values in the scores.
TEST(SampleZoneTest, AscendingValuesRiseWithTheRecordNumberAndChangeNothingElse) {
  for (const bool sparse : {false, true}) {
    SCOPED_TRACE(sparse ? "sparse" : "dense");
    SampleZoneOptions options;
    options.pilots = 500;
    options.squads = 20;
    options.scores = 20000;
    options.score_ids = 3;
    options.sparse = sparse;
    const SampleZone plain = MakeSampleZone(options);
    options.ascending = true;
    const SampleZone zone = MakeSampleZone(options);
    EXPECT_EQ(zone.users, plain.users);
    EXPECT_EQ(zone.squads, plain.squads);
    EXPECT_EQ(zone.score_ids, plain.score_ids);

    const DecodedZone decoded = Decode(zone);
    const DecodedZone plain_decoded = Decode(plain);
    // The loop below indexes both vectors with one counter, so a difference in length has to end
    // the test here.
    ASSERT_EQ(decoded.scores.size(), plain_decoded.scores.size());
    size_t moved = 0;
    std::map<uint32_t, std::map<uint32_t, ScoreRecord>> by_score_id;  // in record number order
    for (size_t i = 0; i < decoded.scores.size(); ++i) {
      const ScoreRecord& score = decoded.scores[i];
      const ScoreRecord& before = plain_decoded.scores[i];
      if (score.RecordNumber != before.RecordNumber || score.ScoreID != before.ScoreID ||
          score.UserID != before.UserID)
        ++moved;
      // The inner map sorts by record number, since the order in the file need not be ascending in
      // a sparse zone.
      by_score_id[score.ScoreID].emplace(score.RecordNumber, score);
    }
    EXPECT_EQ(moved, 0u);

    // Counting the failures gives one message for each zone instead of one for each of 20000
    // records.
    size_t falls = 0, below_min_kills = 0;
    for (const auto& [score_id, records] : by_score_id) {
      // Starts afresh for each score ID, so values need not rise from one ID to the next. The
      // pointer stays valid because the map no longer changes.
      const ScoreRecord* earlier = nullptr;
      for (const auto& [number, score] : records) {
        // Every record needs at least 51 kills; exactly 50 is already counted as too few.
        if (score.Kills <= 50) ++below_min_kills;
        if (earlier != nullptr && !RisesFrom(*earlier, score)) ++falls;
        earlier = &score;
      }
    }
    EXPECT_EQ(falls, 0u);
    EXPECT_EQ(below_min_kills, 0u);
  }
}

}  // namespace
}  // namespace zs
