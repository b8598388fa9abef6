// IdTable, ScoreGroups, TopList and Candidates against simple models, under operations the input chooses.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "core/db/id_table.h"
#include "core/db/score_groups.h"
#include "core/stats/candidates.h"
#include "core/stats/top_list.h"
#include "fuzz/fuzz_input.h"

namespace {

// Calls abort directly, not assert, so the checks also hold in builds that define NDEBUG, and the
// fuzzer sees a failure as a crash.
void Check(bool ok) {
  if (!ok) std::abort();
}

// IDs from a few small ranges and the ends of the 32-bit range, so that they repeat.
uint32_t Id(zs::fuzz::Input& input) {
  const uint8_t b = input.Byte();
  // The remainder picks the range and the same byte the ID within it. Multiples of 4 give 0 to 63,
  // case 1 gives 4294967295 down to 4294967232, case 2 gives 1000002 to 1000254, and the rest read
  // four more bytes for any ID at all.
  switch (b % 4) {
    case 0:
      return b / 4;
    case 1:
      return 4294967295u - b / 4;
    case 2:
      return 1000000 + b;
    default:
      return input.Number();
  }
}

void FuzzIdTable(zs::fuzz::Input& input) {
  zs::IdTable<uint32_t> table(zs::SizeRule::kHundredSlotSteps);
  std::map<uint32_t, uint32_t> model;  // the later Put wins
  // Stops at the end of the input or after 500 steps, which bounds the time one input can take.
  for (uint32_t step = 0; !input.empty() && step < 500; ++step) {
    const uint32_t id = Id(input);
    if (input.Byte() % 5 == 0) {
      const uint32_t* found = table.Get(id);
      const auto it = model.find(id);
      Check((found == nullptr) == (it == model.end()));
      if (found != nullptr) Check(*found == it->second);
    } else {
      // The step serves as the value, so a lookup tells which of several Puts under one ID
      // survived.
      table.Put(id, step);
      model[id] = step;
    }
  }
  Check(table.Count() == model.size());
  // The expected size is the largest ID's hundred, rounded up past it: 250 gives 300, and 300
  // gives 400. The sum needs 64 bits, as ID 4294967295 gives 4294967300.
  const uint64_t size = model.empty() ? 0 : (uint64_t{model.rbegin()->first} / 100 + 1) * 100;
  Check(table.Size() == size);
  // Walked in parallel with the map, so the table must yield its entries by ascending ID, with
  // none missing or extra.
  auto it = model.begin();
  for (auto [id, value] : table) {
    Check(it != model.end() && it->first == id && it->second == value);
    ++it;
  }
  Check(it == model.end());
}

void FuzzScoreGroups(zs::fuzz::Input& input) {
  zs::LargeVector<zs::ScoreRecord> read;
  std::map<uint32_t, zs::ScoreRecord> model;  // by record number, the later wins
  for (uint32_t step = 0; !input.empty() && step < 500; ++step) {
    zs::ScoreRecord record;
    record.RecordNumber = Id(input);
    // Only four score IDs, so groups fill up and a repeated record number often moves to another
    // group.
    record.ScoreID = input.Byte() % 4;
    // Marks the record with its step, which shows whether the later duplicate was kept; steps
    // below 500 fit 16 bits.
    record.Kills = static_cast<uint16_t>(step);
    read.push_back(record);
    model[record.RecordNumber] = record;
  }
  zs::ScoreGroups groups;
  groups.Assign(std::move(read));
  std::map<uint32_t, std::vector<uint32_t>> expected;  // score ID: record numbers ascending
  // Built from the model after all records are in, so a replaced record is expected only under its
  // final score ID.
  for (const auto& [number, record] : model) expected[record.ScoreID].push_back(number);
  std::map<uint32_t, std::vector<uint32_t>> got;
  const std::span<const zs::ScoreRecord> all = groups.All();
  for (size_t i = 0; i < all.size(); ++i) {
    const zs::ScoreRecord& record = all[i];
    // Each score ID's records lie together, the score IDs ascending.
    Check(i == 0 || all[i - 1].ScoreID <= record.ScoreID);
    // The count is tested first because operator[] would add a missing number to the model.
    Check(model.count(record.RecordNumber) == 1 &&
          record.Kills == model[record.RecordNumber].Kills &&
          record.ScoreID == model[record.RecordNumber].ScoreID);
    got[record.ScoreID].push_back(record.RecordNumber);
  }
  // The order of record numbers within a group is left open, so they are sorted before comparing.
  // A record delivered twice still shows as a repeated number.
  for (auto& [id, numbers] : got) std::sort(numbers.begin(), numbers.end());
  Check(got == expected);
}

void FuzzTopList(zs::fuzz::Input& input) {
  // From 0 to 11; at 0 the list must stay empty.
  const uint32_t top_x = input.Byte() % 12;
  zs::TopList list;
  std::vector<std::pair<double, uint32_t>> offered;  // (value, order offered)
  for (uint32_t step = 0; !input.empty() && step < 500; ++step) {
    zs::RankedEntry entry;
    // Just eight values, so ties are common, and the earlier offer must rank first: 5, 7, 5 with a
    // limit of 2 leaves 7 and the first 5.
    entry.Value = input.Byte() % 8;
    // The step's four raw bytes stand in as the name and are copied back below to identify the
    // row. The explicit length matters because those bytes may be zero.
    entry.Squad = zs::NameText(std::string_view(reinterpret_cast<const char*>(&step), 4));
    list.InsertRanked(entry, top_x);
    offered.emplace_back(entry.Value, step);
  }
  // A stable sort of everything offered, highest first, cut to TopX.
  std::stable_sort(offered.begin(), offered.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  if (offered.size() > top_x) offered.resize(top_x);
  Check(list.Count() == offered.size());
  size_t i = 0;
  for (const zs::RankedEntry& row : list) {
    uint32_t step;
    std::copy_n(row.Squad.view().data(), 4, reinterpret_cast<char*>(&step));
    Check(row.Value == offered[i].first && step == offered[i].second);
    ++i;
  }
}

// Candidates gathered in any order and taken whole by a TopList: the best TopX by value, ties
// by slot, whatever was refused on the way.
void FuzzTakenCandidates(zs::fuzz::Input& input) {
  const uint32_t top_x = input.Byte() % 12;
  zs::Candidates candidates(top_x);
  std::vector<zs::Candidates::Offer> offered;
  for (uint32_t step = 0; !input.empty() && step < 500; ++step) {
    const double value = input.Byte() % 8;
    // The multiplier is odd, so multiplying modulo 2^32 maps different steps to different slots:
    // step 1 gives 2654435761, step 2 gives 1013904226.
    const uint32_t slot = step * 2654435761u;  // distinct, in no order
    if (candidates.MayEnter(value, slot)) candidates.Add(value, slot, step);
    // Refused offers are recorded too, so a refusal of one that belongs among the best shows up as
    // a mismatch.
    offered.push_back(zs::Candidates::Offer{value, slot, step});
  }
  // Distinct slots make this a total order, so a plain sort has a single possible result.
  std::sort(offered.begin(), offered.end(), [](const auto& a, const auto& b) {
    return a.value > b.value || (a.value == b.value && a.slot < b.slot);
  });
  if (offered.size() > top_x) offered.resize(top_x);
  zs::TopList list;
  list.TakeCandidates(std::move(candidates),
                      [](std::span<const zs::Candidates::Offer> kept, size_t i) {
                        zs::RankedEntry row;
                        row.Value = kept[i].value;
                        // The source is the step of the offer; stored as the name, it proves that
                        // the row was built from the right candidate.
                        const uint32_t source = kept[i].source;
                        row.Squad = zs::NameText(
                            std::string_view(reinterpret_cast<const char*>(&source), 4));
                        return row;
                      });
  Check(list.Count() == offered.size());
  size_t i = 0;
  for (const zs::RankedEntry& row : list) {
    uint32_t source;
    std::copy_n(row.Squad.view().data(), 4, reinterpret_cast<char*>(&source));
    Check(row.Value == offered[i].value && source == offered[i].source);
    ++i;
  }
  Check(i == offered.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zs::fuzz::Input input(data, size);
  // The first byte picks the target and the remaining bytes drive it, so each input exercises one
  // structure.
  switch (input.Byte() % 4) {
    case 0:
      FuzzIdTable(input);
      break;
    case 1:
      FuzzScoreGroups(input);
      break;
    case 2:
      FuzzTopList(input);
      break;
    default:
      FuzzTakenCandidates(input);
      break;
  }
  return 0;
}
