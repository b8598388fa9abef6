#include "core/db/database_loader.h"

#include <filesystem>
#include <new>
#include <string_view>
#include <system_error>

#include "core/base/platform.h"
#include "core/db/little_endian.h"
#include "core/db/record_stream.h"
#include "core/db/score_groups.h"

namespace zs {
namespace {

// One database as the loader announces and counts it.
struct DatabaseFile {
  std::string_view what;          // for the operator's notes
  std::string_view failure;       // the fatal error when it cannot be opened
  std::string_view read_failure;  // the fatal error when a read fails
  std::string_view opening;  // the progress line's start
  std::string_view noun;     // in "Read N <noun>"
  unsigned dot_interval;     // a dot per this many records
};

constexpr DatabaseFile kUserFile{"user database", "Failed to open user database, exiting",
                                 "Failed to read user database, exiting", "Loading users .",
                                 " users", 1000};
constexpr DatabaseFile kSquadFile{"squad database", "Failed to open squad database, exiting",
                                  "Failed to read squad database, exiting", "Loading squads .",
                                  " squads", 100};
constexpr DatabaseFile kScoreFile{"score database", "Failed to open score database, exiting",
                                  "Failed to read score database, exiting", "Loading scores .",
                                  " scores", 100};

void OpenOrEndRun(RecordStream& in, const std::string& path, const DatabaseFile& file,
                  RunReporter& reporter) {
  if (in.Open(path)) return;
  reporter.Diagnose(path + ": cannot open the " + std::string(file.what) + ": " +
                    ErrorText(in.error()));
  reporter.FatalError(file.failure);
}

void EndRunOnReadError(const RecordStream& in, const std::string& path, const DatabaseFile& file,
                       RunReporter& reporter) {
  if (!in.ReadError()) return;
  reporter.Diagnose(path + ": cannot read the " + std::string(file.what) + ": " +
                    ErrorText(in.error()));
  reporter.FatalError(file.read_failure);
}

// A partial record at the end is dropped without a word on the console; the operator is told.
void NoteBytesLeftOver(const std::string& path, size_t record_size, RunReporter& reporter) {
  std::error_code error;
  const uintmax_t bytes = std::filesystem::file_size(path, error);
  if (error || bytes % record_size == 0) return;
  reporter.Diagnose(path + ": " + std::to_string(bytes % record_size) +
                    " bytes after the last whole record are ignored");
}

template <typename Record, typename ReadFn, typename KeyFn>
void LoadFile(const std::string& path, const DatabaseFile& file, size_t sizeof_record,
              IdTable<Record>& table, ReadFn read, KeyFn key, RunReporter& reporter) {
  RecordStream in;
  OpenOrEndRun(in, path, file, reporter);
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
    table.Put(key(record), record);
    ++count;
    if (count % file.dot_interval == 0) reporter.EchoText(".");
  }
  EndRunOnReadError(in, path, file, reporter);
  NoteBytesLeftOver(path, sizeof_record, reporter);
  table.Settle();
  reporter.EchoText(" Done\n");
  reporter.Message() << "Read " << count << file.noun << "\n";
  reporter.EchoMessage();
}

// Reads the file once to count each score ID's records, and a second time to put each record
// straight into its group. When the record numbers do not ascend (as the zone server writes
// them), they are checked for a number held twice in between; only then are the records read
// into one array and grouped there, so that the later of the two wins.
void LoadScores(const std::string& path, ScoreGroups& groups, RunReporter& reporter) {
  const DatabaseFile& file = kScoreFile;
  RecordStream in;
  OpenOrEndRun(in, path, file, reporter);
  reporter.EchoText(file.opening);
  ScoreIdNumbers numbers;
  std::vector<uint64_t> counts;
  bool ascending = true;
  uint32_t last_number = 0;
  uint64_t count = 0;
  auto record_number_of = [](const uint8_t* bytes) {
    return DecodeFixed32(bytes + score_layout::kRecordNumber);
  };
  // From the first record out of ascending order on, the record numbers are kept, so that a file
  // in another order is checked for a number held twice after reading again only the records
  // before that one. Should they find no room, they are dropped and all read again after the
  // count, when a lack of memory ends the run as it would have without them.
  LargeVector<uint32_t> record_numbers;
  uint64_t ascending_run = 0;
  bool numbers_kept = true;
  auto keep_number = [&](uint32_t record_number) {
    if (!numbers_kept) return;
    try {
      record_numbers.push_back(record_number);
    } catch (const std::bad_alloc&) {
      LargeVector<uint32_t>().swap(record_numbers);
      numbers_kept = false;
    }
  };
  // Only the fields that place a record are wanted yet.
  while (const uint8_t* bytes = in.Next(kScoreRecordSize)) {
    const uint32_t number = numbers.Add(DecodeFixed32(bytes + score_layout::kScoreId));
    if (number == counts.size()) counts.push_back(0);
    ++counts[number];
    const uint32_t record_number = record_number_of(bytes);
    if (ascending && count > 0 && record_number <= last_number) {
      ascending = false;
      ascending_run = count;
      std::error_code error;
      const uintmax_t bytes_in_file = std::filesystem::file_size(path, error);
      try {
        if (!error) record_numbers.reserve(static_cast<size_t>(bytes_in_file / kScoreRecordSize));
      } catch (const std::bad_alloc&) {
        numbers_kept = false;
      }
    }
    if (!ascending) keep_number(record_number);
    last_number = record_number;
    ++count;
    if (count % file.dot_interval == 0) reporter.EchoText(".");
  }
  auto check_read = [&] { EndRunOnReadError(in, path, file, reporter); };
  auto rewind = [&] {
    if (!in.Rewind()) reporter.FatalError(file.read_failure);
  };
  check_read();
  NoteBytesLeftOver(path, kScoreRecordSize, reporter);
  reporter.EchoText(" Done\n");
  reporter.Message() << "Read " << count << file.noun << "\n";
  reporter.EchoMessage();
  groups.Clear();
  // A file changed between the readings is taken as the last reading finds it.
  bool each_number_once = ascending;
  if (!ascending) {
    rewind();
    if (!numbers_kept) {
      ascending_run = count;
      record_numbers.reserve(static_cast<size_t>(count));
    }
    for (uint64_t i = 0; i < ascending_run; ++i) {
      const uint8_t* bytes = in.Next(kScoreRecordSize);
      if (bytes == nullptr) break;
      record_numbers.push_back(record_number_of(bytes));
    }
    check_read();
    each_number_once = !AnyNumberTwice(record_numbers);
    LargeVector<uint32_t>().swap(record_numbers);
  }
  if (each_number_once) {
    rewind();
    groups.Begin(numbers, counts, ascending);
    for (ScoreRecord record; !ReadScoreRecord(in, record).AtEnd();)
      if (!groups.Place(record)) break;
    check_read();
    if (groups.Finish()) return;
  }
  rewind();
  LargeVector<ScoreRecord> records;
  records.reserve(static_cast<size_t>(count));
  for (ScoreRecord record; !ReadScoreRecord(in, record).AtEnd();) records.push_back(record);
  check_read();
  groups.Assign(std::move(records));
}

}  // namespace

void LoadDatabases(const ExtractSettings& settings, ScoreTables& tables, RunReporter& reporter) {
  LoadFile(settings.General.DatUser, kUserFile, kPilotRecordSize, tables.Pilots, ReadPilotRecord,
           [](const PilotRecord& r) { return r.UserID; }, reporter);
  LoadFile(settings.General.DatSquad, kSquadFile, kSquadRecordSize, tables.Squads, ReadSquadRecord,
           [](const SquadRecord& r) { return r.SquadID; }, reporter);
  LoadScores(settings.General.DatScore, tables.Scores, reporter);
}

}  // namespace zs
