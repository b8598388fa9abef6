// Loading of user.dat, squad.dat and score.dat by the console program, with its progress lines.
#pragma once

#include "core/base/extract_settings.h"
#include "core/base/run_reporter.h"
#include "core/db/score_tables.h"

namespace zs {

// Loads users, squads and scores, in that order, from the paths of `settings` into `tables`.
// A file that cannot be opened, or whose reading fails, ends the run through reporter.FatalError;
// a trailing partial record is dropped without a word. Throws std::bad_alloc when the records
// find no memory.
void LoadDatabases(const ExtractSettings& settings, ScoreTables& tables, RunReporter& reporter);

}  // namespace zs
