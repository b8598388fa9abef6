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

// Streams score records from the start of `scores` to its measured end, calling take(record) for
// each and moving the bar with the share of bytes read; false after showing "Malformed score
// record" for a short record, or the failure of a read as the loaders do.
bool ReadScoreFile(DatFile& scores, DialogHost& host,
                   const std::function<void(const ScoreRecord&)>& take);
// The same for the records of `score_id` alone, in the order read, handed to take(records) a
// block's worth at a time; when `every` is given, the counts of every record read are added to
// it.
bool ReadScoreFile(DatFile& scores, DialogHost& host, uint32_t score_id,
                   const std::function<void(std::span<const ScoreRecord>)>& take,
                   ScoreTotals* every = nullptr);

}  // namespace zs
