#include "tools/zonegen/sample_zone.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/db/records.h"
#include "tools/zonegen/zone_writer.h"

namespace zs {
namespace {

uint64_t Hash64(uint64_t x) {
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// splitmix64. The standard distributions are not used because their output may change with the
// library; everything below is built from integer steps, division and square roots, which IEEE
// arithmetic rounds the same way everywhere.
class Random {
 public:
  // Each file draws from its own stream, so that a change of one count leaves the other files as
  // they were.
  Random(uint64_t seed, uint64_t stream) : state_(Hash64(seed ^ Hash64(stream + 1))) {}

  uint64_t Next() {
    state_ += 0x9E3779B97F4A7C15ull;
    return Hash64(state_);
  }
  // In (0, 1], so that it can be divided by.
  double Unit() { return static_cast<double>((Next() >> 11) + 1) * 0x1.0p-53; }
  uint32_t Below(uint32_t n) { return static_cast<uint32_t>(((Next() >> 32) * n) >> 32); }
  bool Chance(double p) { return Unit() <= p; }
  uint8_t Byte() { return static_cast<uint8_t>(Next() >> 56); }

 private:
  uint64_t state_;
};

// A bijection of the numbers below 2^bits (bits at most 32) chosen by `key`; every step is an
// xor, a multiplication by an odd number or an xorshift, each of which can be undone.
class Scrambler {
 public:
  Scrambler(int bits, uint64_t key)
      : mask_((uint64_t{1} << bits) - 1),
        shift_(std::max(1, (bits + 1) / 2)),
        in_(Hash64(key)),
        out_(Hash64(key + 1)),
        mul1_(Hash64(key + 2) | 1),
        mul2_(Hash64(key + 3) | 1) {}

  uint64_t Apply(uint64_t x) const {
    x = ((x ^ in_) * mul1_) & mask_;
    x ^= x >> shift_;
    x = (x * mul2_) & mask_;
    x ^= x >> shift_;
    return (x ^ out_) & mask_;
  }

 private:
  uint64_t mask_;
  int shift_;
  uint64_t in_, out_, mul1_, mul2_;
};

int BitsFor(uint64_t n) {
  int bits = 0;
  while ((uint64_t{1} << bits) < n) ++bits;
  return bits;
}

// A shuffle of 0 .. n-1 without a table: the scrambler of the next power of two, applied again
// until the value falls below n (it must, as i itself lies on its cycle).
class Permutation {
 public:
  Permutation(uint64_t n, uint64_t key) : n_(n), scrambler_(BitsFor(n), key) {}
  uint64_t At(uint64_t i) const {
    uint64_t x = i;
    do x = scrambler_.Apply(x);
    while (x >= n_);
    return x;
  }

 private:
  uint64_t n_;
  Scrambler scrambler_;
};

// The IDs of one kind by index. Indexes past the records' count give IDs that name no record:
// the missing pilots of orphaned scores and the disbanded squads.
class IdSpace {
 public:
  IdSpace(bool sparse, uint32_t first, uint64_t key)
      : sparse_(sparse), first_(first), scrambler_(32, key) {}
  uint32_t At(uint64_t index) const {
    return static_cast<uint32_t>(sparse_ ? scrambler_.Apply(index) : first_ + index);
  }

 private:
  bool sparse_;
  uint32_t first_;
  Scrambler scrambler_;
};

// Shares of the various shapes, per thousand names.
constexpr uint32_t kHtmlNames = 25;
constexpr uint32_t kHighByteNames = 25;
constexpr uint32_t kFullNames = 15;
constexpr uint32_t kLeftoverNames = 40;

constexpr std::string_view kSyllables[] = {
    "ka",  "zor", "vex", "li", "tan", "dra", "mo",  "rix", "sha", "qu",  "el",  "on",  "ber",
    "gal", "thy", "nox", "fi", "ur",  "zen", "pip", "ard", "wy",  "sto", "lum", "jin", "ko"};
constexpr std::string_view kAdjectives[] = {"Red",   "Dark", "Iron", "Silent", "Lost", "Rogue",
                                            "Night", "Star", "Void", "Neon",   "Wild", "Grey"};
constexpr std::string_view kNouns[] = {"Dragons", "Knights", "Wolves", "Raiders",
                                       "Pilots",  "Legion",  "Order",  "Fleet",
                                       "Hawks",   "Vipers",  "Crew",   "Syndicate"};
constexpr std::string_view kPrefixes[] = {"The ", "Dr ", "Lord ", "Mr.", "-=", "xX"};
constexpr std::string_view kSeparators[] = {" ", "_", "-", "."};
// Latin-1 letters as old clients typed them.
constexpr char kHighBytes[] = {'\xE9', '\xE8', '\xF6', '\xFC', '\xDF', '\xE5', '\xF1', '\xC6'};

template <typename T, size_t N>
const T& Pick(Random& rng, const T (&items)[N]) {
  return items[rng.Below(N)];
}

std::string Syllables(Random& rng, uint32_t count) {
  std::string text;
  for (uint32_t i = 0; i < count; ++i) text += Pick(rng, kSyllables);
  return text;
}

std::string Capitalized(std::string text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 32);
  return text;
}

std::string PilotName(Random& rng) {
  std::string name;
  const bool prefixed = rng.Below(10) == 0;
  const std::string_view prefix = prefixed ? Pick(rng, kPrefixes) : "";
  name += prefix;
  name += Capitalized(Syllables(rng, 2 + rng.Below(2)));
  if (rng.Below(5) == 0) {
    name += Pick(rng, kSeparators);
    name += Capitalized(Syllables(rng, 1 + rng.Below(2)));
  }
  if (rng.Below(3) == 0) name += std::to_string(rng.Below(rng.Below(2) ? 100 : 10000));
  if (prefix == "xX") name += "Xx";
  if (prefix == "-=") name += "=-";
  return name;
}

std::string SquadName(Random& rng) {
  // One draw per statement: the order in which operands are evaluated is unspecified.
  std::string name;
  switch (rng.Below(4)) {
    case 0:
      name = Pick(rng, kAdjectives);
      name += " ";
      name += Pick(rng, kNouns);
      return name;
    case 1:
      name = Pick(rng, kNouns);
      name += " of ";
      name += Capitalized(Syllables(rng, 2));
      return name;
    case 2:
      name = Syllables(rng, 2);
      for (char& c : name) c = static_cast<char>(c - 32);
      name = "[" + name + "] ";
      name += Pick(rng, kNouns);
      return name;
    default:
      return Capitalized(Syllables(rng, 2 + rng.Below(2)));
  }
}

struct Name {
  std::string text;
  std::string after_nul;  // what a longer, earlier name left behind in the field
};

// Gives a share of the names the shapes that trip careless readers and report writers.
Name Roughen(std::string text, Random& rng) {
  const uint32_t roll = rng.Below(1000);
  bool full = false;
  if (roll < kHtmlNames) {
    const std::string word = Capitalized(Syllables(rng, 2));
    switch (rng.Below(6)) {
      case 0:
        text += " & " + word;
        break;
      case 1:
        text = "<" + text + ">";
        break;
      case 2:
        text = "\"" + text + "\"";
        break;
      case 3:
        text += "<3";
        break;
      case 4:
        text += " >> " + word;
        break;
      default:
        text += "&amp;";
        break;
    }
  } else if (roll < kHtmlNames + kHighByteNames) {
    const uint32_t at = rng.Below(static_cast<uint32_t>(text.size()) + 1);
    text.insert(text.begin() + at, Pick(rng, kHighBytes));
  } else if (roll < kHtmlNames + kHighByteNames + kFullNames) {
    while (text.size() < kNameFieldSize) text += Syllables(rng, 1);
    full = true;
  }
  text.resize(std::min(text.size(), full ? kNameFieldSize : kNameFieldSize - 1));
  Name name{text, ""};
  if (!full && rng.Below(1000) < kLeftoverNames) name.after_nul = Syllables(rng, 2 + rng.Below(4));
  return name;
}

// Pilot and squad records keep their name at the same place.
constexpr size_t kNameOffset = 4;

void PutName(std::string& record, const Name& name) {
  if (name.after_nul.empty()) return;
  record.replace(kNameOffset, kNameFieldSize, NameField(name.text, name.after_nul));
}

uint16_t Clamp16(double value) { return static_cast<uint16_t>(std::min(value, 65535.0)); }
uint32_t Clamp32(double value) { return static_cast<uint32_t>(std::min(value, 4294967295.0)); }

// Pareto-tailed with exponent 4/3, from `scale` upwards by (1 + x / scale)^(-4/3); kept to square
// roots so that it rounds alike everywhere.
double LongTail(Random& rng, double scale) {
  const double u = rng.Unit();
  return scale * (1.0 / (std::sqrt(u) * std::sqrt(std::sqrt(u))) - 1.0);
}

// How many records each score ID gets: the first is the main arena and the busiest, falling off
// as 1/(j+1). While the scorers suffice, no score ID gets more records than there are scorers, so
// that no pilot has two records under one score ID, as in a live zone.
std::vector<uint64_t> ScoreIdQuotas(uint64_t records, uint32_t ids, uint64_t scorers) {
  std::vector<uint64_t> weights(ids);
  uint64_t weight_left = 0;
  for (uint32_t j = 0; j < ids; ++j) weight_left += weights[j] = 1000000 / (j + 1) + 1;
  const bool capped = scorers > 0 && records <= scorers * ids;
  std::vector<uint64_t> quotas(ids);
  uint64_t left = records;
  uint32_t j = 0;
  // Weights fall with j, so the score IDs that hit the cap are the first ones.
  for (; capped && j < ids && left * weights[j] / weight_left >= scorers; ++j) {
    quotas[j] = scorers;
    left -= scorers;
    weight_left -= weights[j];
  }
  uint64_t handed = 0;
  for (uint32_t k = j; k < ids; ++k) handed += quotas[k] = left * weights[k] / weight_left;
  for (uint32_t k = j; handed < left; ++k, ++handed) ++quotas[k];
  return quotas;
}

// `position` in [0, 1) grows with the record number. Kills start above the usual kill threshold,
// so that the lists that apply one take every record. Deaths of floor(256 sqrt(kills)) rise with
// the kills while kills / deaths still never falls (checked over the whole 16-bit range); the
// kill points are kills times a rising average, so that the average and the rating rise too.
void MakeAscending(double position, ScoreRecord& score) {
  score.Kills = static_cast<uint16_t>(51 + std::floor(position * 65484));
  const double kills = score.Kills;
  score.Deaths = static_cast<uint16_t>(std::floor(256 * std::sqrt(kills)));
  score.KillPoints = score.Kills * static_cast<uint32_t>(1 + std::floor(position * 65534));
  score.FlagPoints = static_cast<uint32_t>(std::floor(position * 0x1.0p31));
}

}  // namespace

SampleZone MakeSampleZone(const SampleZoneOptions& options) {
  enum Stream : uint64_t { kSquads, kPilots, kScoreIds, kScores, kUserIds, kSquadIds, kRecords };
  const uint64_t seed = options.seed;
  const IdSpace user_ids(options.sparse, 1, Hash64(seed ^ Hash64(kUserIds)));
  const IdSpace squad_ids(options.sparse, 1, Hash64(seed ^ Hash64(kSquadIds)));
  const IdSpace record_numbers(options.sparse, 0, Hash64(seed ^ Hash64(kRecords)));
  SampleZone zone;

  // Membership weights 1/u - 1: most squads are a handful of friends, a few hold hundreds, some
  // are empty.
  Random squad_rng(seed, kSquads);
  std::vector<double> squad_weight_sums(options.squads);
  double squad_weight_sum = 0;
  zone.squads.reserve(uint64_t{options.squads} * kSquadRecordSize);
  for (uint32_t i = 0; i < options.squads; ++i) {
    squad_weight_sum += 1.0 / squad_rng.Unit() - 1.0;
    squad_weight_sums[i] = squad_weight_sum;
    SquadRecord squad;
    squad.SquadID = squad_ids.At(i);
    const Name name = Roughen(SquadName(squad_rng), squad_rng);
    squad.Name = NameText(std::string_view(name.text));
    std::string record = EncodeSquadRecord(squad, squad_rng.Byte());
    PutName(record, name);
    zone.squads += record;
  }

  constexpr uint32_t kYear = 365 * 86400;
  const uint32_t since = options.now > kYear ? options.now - kYear : 0;
  const uint32_t span = options.now - since;
  Random pilot_rng(seed, kPilots);
  std::vector<uint32_t> scorers;  // pilot indexes
  zone.users.reserve(uint64_t{options.pilots} * kPilotRecordSize);
  for (uint32_t i = 0; i < options.pilots; ++i) {
    PilotRecord pilot;
    pilot.UserID = user_ids.At(i);
    if (options.squads > 0 && pilot_rng.Chance(0.65)) {
      const double draw = pilot_rng.Unit() * squad_weight_sum;
      pilot.SquadID = squad_ids.At(static_cast<uint64_t>(
          std::lower_bound(squad_weight_sums.begin(), squad_weight_sums.end(), draw) -
          squad_weight_sums.begin()));
    } else if (!options.sparse && pilot_rng.Chance(0.9)) {
      pilot.SquadID = 0;
    } else {
      pilot.SquadID = squad_ids.At(uint64_t{options.squads} + pilot_rng.Below(64));
    }
    // Squared, so that more pilots were seen lately than long ago.
    const double age = pilot_rng.Unit();
    pilot.LastSeen = options.now - static_cast<uint32_t>(span * (age * age));
    pilot.Created = since + pilot_rng.Below(pilot.LastSeen - since + 1);
    const Name name = Roughen(PilotName(pilot_rng), pilot_rng);
    pilot.Name = NameText(std::string_view(name.text));
    std::string record = EncodePilotRecord(pilot, pilot_rng.Byte());
    PutName(record, name);
    zone.users += record;
    if (!pilot_rng.Chance(0.15)) scorers.push_back(i);
  }

  const uint32_t id_count = options.scores > 0 ? std::max<uint32_t>(options.score_ids, 1) : 0;
  Random id_rng(seed, kScoreIds);
  for (uint32_t j = 0, id = 0; j < id_count; ++j) {
    id += 1 + id_rng.Below(6);
    zone.score_ids.push_back(id);
  }
  const std::vector<uint64_t> quotas = ScoreIdQuotas(options.scores, id_count, scorers.size());
  std::vector<uint64_t> quota_starts(id_count);
  for (uint32_t j = 1; j < id_count; ++j) quota_starts[j] = quota_starts[j - 1] + quotas[j - 1];

  // Score records are numbered in the order pilots first scored, which mixes the score IDs.
  const Permutation file_order(options.scores, Hash64(seed ^ Hash64(kScores)));
  const uint64_t scorer_count = scorers.size();
  Random score_rng(seed, kScores);
  zone.scores.reserve(uint64_t{options.scores} * kScoreRecordSize);
  for (uint32_t i = 0; i < options.scores; ++i) {
    const uint64_t slot = file_order.At(i);
    const uint32_t j =
        static_cast<uint32_t>(std::upper_bound(quota_starts.begin(), quota_starts.end(), slot) -
                              quota_starts.begin() - 1);
    const uint64_t place = slot - quota_starts[j];
    ScoreRecord score;
    score.RecordNumber = record_numbers.At(i);
    score.ScoreID = zone.score_ids[j];
    if (scorer_count == 0 || score_rng.Chance(0.005)) {
      score.UserID = user_ids.At(uint64_t{options.pilots} + score_rng.Below(1000));
    } else {
      // Past the scorers' count, each further round repeats every pilot in another order.
      const Permutation round(scorer_count, Hash64(seed ^ Hash64(j) ^ (place / scorer_count)));
      score.UserID = user_ids.At(scorers[round.At(place % scorer_count)]);
    }
    score.Kills = Clamp16(std::floor(LongTail(score_rng, 20)));
    if (!score_rng.Chance(0.04)) {
      const double skill = 0.4 + score_rng.Unit();
      const double ratio = skill * (0.4 + score_rng.Unit());
      score.Deaths = Clamp16(std::floor(score.Kills * ratio) + score_rng.Below(4));
    }
    const double per_kill = 5 + std::floor(20 / std::sqrt(score_rng.Unit()));
    score.KillPoints = Clamp32(score.Kills * std::min(per_kill, 2000.0));
    if (score_rng.Chance(0.45))
      score.FlagPoints = Clamp32(std::floor(300 / score_rng.Unit() - 300));
    // Over the drawn values rather than instead of them, so that every later draw, and with it
    // the rest of the zone, stays as it is without the option.
    if (options.ascending) {
      const double span = options.sparse ? 0x1.0p32 : static_cast<double>(options.scores);
      MakeAscending(score.RecordNumber / span, score);
    }
    zone.scores += EncodeScoreRecord(score, score_rng.Byte());
  }
  return zone;
}

}  // namespace zs
