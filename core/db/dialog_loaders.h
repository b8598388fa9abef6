// Loading of squad.dat and user.dat by the dialog program, with the progress window's caption and
// bar. Each returns true when the file was read to its end (also when it is empty) and false after
// showing "Malformed ... record" for a short record, or, when a read failed, the box of a file
// that cannot be opened with the failure's cause; records read before it stay in the tables.
#pragma once

#include <functional>
#include <span>

#include "core/base/dialog_host.h"
#include "core/db/id_table.h"
#include "core/db/records.h"

namespace zs {

bool LoadSquads(DatFile& file, IdTable<SquadRecord>& squads, DialogHost& host);

// Also counts, for every pilot record read, a member of the squad it names when that is loaded.
bool LoadPilots(DatFile& file, IdTable<PilotRecord>& pilots, IdTable<SquadRecord>& squads,
                DialogHost& host);

// user.dat, and score.dat when read for one score ID: files of at least this many records are
// read in two halves at once, the second through another handle on a thread of its own, where
// such a handle can be had (DatFile::OpenAgainAt). The bar moves with the first half and then,
// when it is read, with the second; what is shown and loaded is what one reading from the start
// would have shown and loaded.
inline constexpr uint64_t kLeastRecordsInHalves = uint64_t{1} << 16;

// Streams score records from the start of `scores` to its measured end, calling take(record) for
// each and moving the bar with the share of bytes read; false after showing "Malformed score
// record" for a short record, or the failure of a read as the loaders do.
bool ReadScoreFile(DatFile& scores, DialogHost& host,
                   const std::function<void(const ScoreRecord&)>& take);

// Takes records of a score file a block's worth at a time, each with its place in the file (0
// for the file's first record).
using TakeScores = std::function<void(std::span<const ScoreRecord> records,
                                      std::span<const uint64_t> places)>;

// What a file read in halves came to.
struct HalvesRead {
  bool whole = false;  // read to its end
  // Whether the records that take_second was given follow those that take was given; when
  // not, they are to be dropped (the first half ended early, and with it the reading).
  bool second_follows = false;
  FileCause read_failure = FileCause::kNone;  // of the read that ended it early, if one did
};

// The same for the records of `score_id` alone, in the order read; when `every` is given, the
// counts of every record read are added to it. A file of many records may be read in halves:
// take then gets the first half's records, and take_second, on a thread of its own, the second
// half's.
HalvesRead ReadScoreFile(DatFile& scores, DialogHost& host, uint32_t score_id,
                         const TakeScores& take, const TakeScores& take_second,
                         ScoreTotals* every = nullptr);

}  // namespace zs
