#include "core/db/database_loader.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "core/db/record_stream.h"

namespace zs {
namespace {

// One database as the loader announces and counts it.
struct DatabaseFile {
  std::string_view failure;  // the fatal error when it cannot be opened
  std::string_view opening;  // the progress line's start
  std::string_view noun;     // in "Read N <noun>"
  unsigned dot_interval;     // a dot per this many records
};

constexpr DatabaseFile kUserFile{"Failed to open user database, exiting", "Loading users .", " users",
                                 1000};
constexpr DatabaseFile kSquadFile{"Failed to open squad database, exiting", "Loading squads .",
                                  " squads", 100};
constexpr DatabaseFile kScoreFile{"Failed to open score database, exiting", "Loading scores .",
                                  " scores", 100};

template <typename Record, typename ReadFn, typename KeyFn>
void LoadFile(const std::string& path, const DatabaseFile& file, size_t sizeof_record,
              IdTable<Record>& table, ReadFn read, KeyFn key, RunReporter& reporter) {
  RecordStream in;
  if (!in.Open(path)) reporter.FatalError(file.failure);
  reporter.EchoText(file.opening);
  // Room for the whole file at once: growing the table step by step would copy it again and
  // again.
  std::error_code error;
  const uintmax_t bytes = std::filesystem::file_size(path, error);
  if (!error) table.Reserve(static_cast<size_t>(bytes / sizeof_record));
  uint64_t count = 0;
  for (;;) {
    Record record;
    if (read(in, record).AtEnd()) break;
    // A record that finds no memory is not kept, but it was read and counts.
    table.Put(key(record), record);
    ++count;
    if (count % file.dot_interval == 0) reporter.EchoText(".");
  }
  table.Settle();
  reporter.EchoText(" Done\n");
  reporter.Message() << "Read " << count << file.noun << "\n";
  reporter.EchoMessage();
}

}  // namespace

void LoadDatabases(const ExtractSettings& settings, ScoreTables& tables, RunReporter& reporter) {
  LoadFile(settings.General.DatUser, kUserFile, kPilotRecordSize, tables.Pilots, ReadPilotRecord,
           [](const PilotRecord& r) { return r.UserID; }, reporter);
  LoadFile(settings.General.DatSquad, kSquadFile, kSquadRecordSize, tables.Squads, ReadSquadRecord,
           [](const SquadRecord& r) { return r.SquadID; }, reporter);
  LoadFile(settings.General.DatScore, kScoreFile, kScoreRecordSize, tables.Scores, ReadScoreRecord,
           [](const ScoreRecord& r) { return r.RecordNumber; }, reporter);
}

}  // namespace zs
