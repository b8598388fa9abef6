// Loading of user.dat, squad.dat and score.dat by the console program, with its progress lines.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/base/extract_settings.h"
#include "core/base/run_reporter.h"
#include "core/db/score_tables.h"

namespace zs {

// Loads users, squads and scores, in that order, from the paths of `settings` into `tables`.
// A file that cannot be opened, or whose reading fails, ends the run through reporter.FatalError;
// a trailing partial record is dropped without a word. Throws std::bad_alloc when the records
// find no memory.
void LoadDatabases(const ExtractSettings& settings, ScoreTables& tables, RunReporter& reporter);

// Loads users and squads, in that order, as LoadDatabases does; with `two_threads`, a large file
// is read in two halves at once.
void LoadUsersAndSquads(const ExtractSettings& settings, ScoreTables& tables,
                        RunReporter& reporter, bool two_threads = true);

// Takes the records of score.dat as they are read, a batch at a time.
class ScoreSink {
 public:
  virtual ~ScoreSink() = default;
  // Forgets every record taken: the file is read afresh, and its record numbers are known to
  // lie below `size`, the slots as ScoreGroups::Size counts them.
  virtual void Start(uint64_t size) = 0;
  virtual void Take(std::span<const ScoreRecord> records) = 0;
  // Whether the records read on one thread may come in another order than the file's: a sink
  // whose result depends on no order says yes, and is handed them in an order that costs it
  // less (see ReadScores).
  virtual bool TakesAnyOrder() const = 0;
};

enum class ScoresRead {
  kSunk,     // every record went to one of the sinks, each once
  kGrouped,  // a record number is held twice: the records are in the groups instead
};

// Reads score.dat from `path` with the console program's progress lines. When its record
// numbers ascend (the zone server writes them so), it is read once: in chunks that this thread
// and a thread of its own take in turn, each thread's records going to a sink of its own,
// `first` on this thread and `second` on the other (with `two_threads`, and on a file large
// enough to be worth it), or every record to `first`. Which records a sink gets, and in which
// order, varies from run to run: a sink counts what it takes, and the caller adds the two up.
// Read on one thread, a sink that does not take records in any order gets them in the order of
// the file; one that does gets the batches of each window of the file in an order that jumps
// about it, so that values rising through the file do not each enter a list in turn. When the
// numbers do not ascend, the file is read once more to check that no number is held twice and
// to find the largest, and then into the sinks again; when one is held twice, the records are
// grouped into `groups` instead, the later record winning, and the sinks are left started and
// empty. Failures end the run as LoadDatabases's do; a sink's exceptions come through.
ScoresRead ReadScores(const std::string& path, ScoreSink& first, ScoreSink& second,
                      bool two_threads, ScoreGroups& groups, RunReporter& reporter);

}  // namespace zs
