#include "core/db/database_loader.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <span>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/base/platform.h"
#include "core/base/run_beside.h"
#include "core/base/shown_text.h"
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
  // A run started in the wrong folder, or with settings from another one, looks for the
  // databases where the operator did not think to look.
  const std::string folder = FolderOfRelativePath(path);
  reporter.Diagnose(Shown(path) + (folder.empty() ? "" : " (in " + Shown(folder) + ")") +
                    ": cannot open the " + std::string(file.what) + ": " + in.error().Text());
  reporter.FatalError(file.failure);
}

void EndRunOnReadError(const RecordStream& in, const std::string& path, const DatabaseFile& file,
                       RunReporter& reporter) {
  if (!in.ReadError()) return;
  reporter.Diagnose(path + ": cannot read the " + std::string(file.what) + ": " +
                    in.error().Text());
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

// Below this many records a file is read on one thread.
constexpr uint64_t kLeastSplit = uint64_t{1} << 16;

// Chunks of a file on two threads: about this many, of no fewer records than kLeastChunk. Each
// thread takes the next chunk not yet taken, so that a thread the machine slows reads fewer of
// them instead of holding the other up.
constexpr uint64_t kChunks = 32;
constexpr uint64_t kLeastChunk = uint64_t{1} << 14;

// Decodes up to `most` records of `in`, a run at a time: take(record, i) for the i-th, then
// after_run(count) with the count so far. Returns the count.
template <typename DecodeFn, typename TakeFn, typename AfterRunFn>
uint64_t DecodeRecords(RecordStream& in, uint64_t most, size_t sizeof_record, DecodeFn decode,
                       TakeFn take, AfterRunFn after_run) {
  constexpr size_t kRun = 256;
  uint64_t count = 0;
  while (count < most) {
    const auto [bytes, n] =
        in.NextRun(sizeof_record, static_cast<size_t>(std::min<uint64_t>(kRun, most - count)));
    if (n == 0) break;
    for (size_t i = 0; i < n; ++i) take(decode(bytes + i * sizeof_record), count + i);
    count += n;
    after_run(count);
  }
  return count;
}

// Puts up to `most` records of `in` into `table`; `progress` is told the count as it grows.
template <typename Record, typename DecodeFn, typename KeyFn, typename Progress>
uint64_t PutRecords(RecordStream& in, uint64_t most, size_t sizeof_record, IdTable<Record>& table,
                    DecodeFn decode, KeyFn key, Progress progress) {
  return DecodeRecords(
      in, most, sizeof_record, decode,
      [&](const Record& record, uint64_t) { table.Put(key(record), record); }, progress);
}

// Places up to `most` records of `in` in `table` from place `first` on, noting their IDs in
// `run`; returns how many.
template <typename Record, typename DecodeFn, typename KeyFn>
uint64_t PlaceRecords(RecordStream& in, uint64_t first, uint64_t most, size_t sizeof_record,
                      IdTable<Record>& table, DecodeFn decode, KeyFn key,
                      typename IdTable<Record>::PlacedRun& run) {
  return DecodeRecords(
      in, most, sizeof_record, decode,
      [&](const Record& record, uint64_t i) {
        const uint32_t id = key(record);
        table.PlaceAt(static_cast<size_t>(first + i), id, record);
        run.Note(id);
      },
      [](uint64_t) {});
}

// Loads a table; a file of many records is read in chunks on two threads, each record placed
// where a reading in the order of the file would put it.
template <typename Record, typename DecodeFn, typename KeyFn>
void LoadFile(const std::string& path, const DatabaseFile& file, size_t sizeof_record,
              IdTable<Record>& table, DecodeFn decode, KeyFn key, bool two_threads,
              RunReporter& reporter) {
  RecordStream in;
  OpenOrEndRun(in, path, file, reporter);
  reporter.EchoText(file.opening);
  uint64_t dots = 0;
  auto progress = [&](uint64_t count) {
    for (; dots < count / file.dot_interval; ++dots) reporter.EchoText(".");
  };
  std::error_code error;
  const uintmax_t bytes = std::filesystem::file_size(path, error);
  const uint64_t expected = error ? 0 : static_cast<uint64_t>(bytes / sizeof_record);
  RecordStream other;
  const bool split = two_threads && expected >= kLeastSplit && other.Open(path) &&
                     table.OpenPlaces(static_cast<size_t>(expected));
  uint64_t count = 0;
  bool whole = false;
  if (split) {
    using PlacedRun = typename IdTable<Record>::PlacedRun;
    const uint64_t chunk = std::max(kLeastChunk, expected / kChunks);
    const size_t chunks = static_cast<size_t>((expected + chunk - 1) / chunk);
    std::vector<PlacedRun> runs(chunks);
    const std::unique_ptr<std::atomic<bool>[]> done(new std::atomic<bool>[chunks]);
    for (size_t c = 0; c < chunks; ++c) done[c].store(false, std::memory_order_relaxed);
    std::atomic<size_t> next{0};
    // Set when a chunk comes up short or a read fails: the other thread takes no more.
    std::atomic<bool> halt{false};
    auto take_chunks = [&](RecordStream& stream, auto after_chunk) {
      for (size_t c = next.fetch_add(1); c < chunks && !halt.load(std::memory_order_relaxed);
           c = next.fetch_add(1)) {
        const uint64_t begin = c * chunk;
        const uint64_t most = std::min(chunk, expected - begin);
        if (!stream.Seek(begin * sizeof_record) ||
            PlaceRecords(stream, begin, most, sizeof_record, table, decode, key, runs[c]) <
                most ||
            stream.ReadError()) {
          halt.store(true, std::memory_order_relaxed);
          break;
        }
        done[c].store(true, std::memory_order_release);
        after_chunk();
      }
    };
    // The count told is that of the chunks placed in full from the start, whichever thread
    // placed them.
    size_t told = 0;
    auto tell_whole_chunks = [&] {
      for (; told < chunks && done[told].load(std::memory_order_acquire); ++told)
        count += runs[told].count;
      progress(count);
    };
    RunBeside([&] { take_chunks(other, [] {}); }, [&] { take_chunks(in, tell_whole_chunks); });
    tell_whole_chunks();
    EndRunOnReadError(in, path, file, reporter);
    EndRunOnReadError(other, path, file, reporter);
    // A file that shrank or grew since its size was taken is read again as it is now.
    whole = told == chunks && in.Seek(expected * sizeof_record) &&
            in.Next(sizeof_record) == nullptr && !in.ReadError();
    if (whole) {
      table.ClosePlaces(runs);
    } else {
      table.Clear();
      if (!in.Rewind()) reporter.FatalError(file.read_failure);
      count = 0;
    }
  }
  if (!whole) {
    // Room for the records at once: growing step by step would move them again and again.
    table.Reserve(static_cast<size_t>(expected));
    count = PutRecords(in, UINT64_MAX, sizeof_record, table, decode, key, progress);
  }
  EndRunOnReadError(in, path, file, reporter);
  progress(count);
  NoteBytesLeftOver(path, sizeof_record, reporter);
  table.Settle();
  reporter.EchoText(" Done\n");
  reporter.Message() << "Read " << count << file.noun << "\n";
  reporter.EchoMessage();
}

// What reading a run of score records found.
struct SunkRun {
  uint64_t count = 0;
  uint32_t first = 0;  // the first and last record numbers, when count > 0
  uint32_t last = 0;
  bool ascending = true;
};

// Records go to a sink a batch at a time. A sink that takes them in any order gets the batches
// of a window of the file in an order that jumps about it (0, 32, 16, 48, 8, ... of 64), which
// makes a list's cost independent of how the values run through the file: where they rise with
// the record numbers, the window's best come early and turn most of its other records away,
// where in the order of the file every record would enter every list.
constexpr size_t kSinkBatch = 512;
constexpr size_t kWindowBits = 6;
constexpr size_t kWindowBatches = size_t{1} << kWindowBits;

constexpr std::array<uint8_t, kWindowBatches> WindowOrder() {
  std::array<uint8_t, kWindowBatches> order{};
  for (size_t k = 0; k < kWindowBatches; ++k) {
    size_t reversed = 0;
    for (size_t bit = 0; bit < kWindowBits; ++bit)
      reversed |= (k >> bit & 1) << (kWindowBits - 1 - bit);
    order[k] = static_cast<uint8_t>(reversed);
  }
  return order;
}
constexpr std::array<uint8_t, kWindowBatches> kWindowOrder = WindowOrder();

// Decodes up to `most` records from `in` into `sink`; `progress` is told the count after each
// batch or window. With `stop`, it stops at the first window out of ascending order, and sets
// `stop` for the other half; it stops too once the other half has set it. A window it stops in
// may have been taken in part: the sinks are started afresh before the file is read again.
template <typename Progress>
SunkRun SinkRecords(RecordStream& in, uint64_t most, ScoreSink& sink, Progress progress,
                    std::atomic<bool>* stop) {
  const size_t window = sink.TakesAnyOrder() ? kWindowBatches : 1;
  ScoreRecord batch[kSinkBatch];
  uint32_t firsts[kWindowBatches];
  uint32_t lasts[kWindowBatches];
  SunkRun run;
  while (run.count < most) {
    const auto [bytes, n] = in.NextRun(
        kScoreRecordSize,
        static_cast<size_t>(std::min<uint64_t>(kSinkBatch * window, most - run.count)));
    if (n == 0) break;
    const size_t batches = (n + kSinkBatch - 1) / kSinkBatch;
    bool ascending = true;
    for (const size_t b : kWindowOrder) {
      if (b >= batches) continue;
      const size_t m = std::min(kSinkBatch, n - b * kSinkBatch);
      const uint8_t* from = bytes + b * kSinkBatch * kScoreRecordSize;
      for (size_t i = 0; i < m; ++i) batch[i] = DecodeScoreRecord(from + i * kScoreRecordSize);
      for (size_t i = 1; i < m; ++i)
        if (batch[i].RecordNumber <= batch[i - 1].RecordNumber) ascending = false;
      firsts[b] = batch[0].RecordNumber;
      lasts[b] = batch[m - 1].RecordNumber;
      if (stop != nullptr && (!ascending || stop->load(std::memory_order_relaxed))) {
        ascending = false;
        break;
      }
      sink.Take(std::span<const ScoreRecord>(batch, m));
    }
    for (size_t b = 0; b < batches && ascending; ++b) {
      if (b > 0 ? firsts[b] <= lasts[b - 1] : run.count > 0 && firsts[0] <= run.last)
        ascending = false;
    }
    if (stop != nullptr && (!ascending || stop->load(std::memory_order_relaxed))) {
      stop->store(true, std::memory_order_relaxed);
      run.ascending = false;
      break;
    }
    if (run.count == 0) run.first = firsts[0];
    run.ascending = run.ascending && ascending;
    run.last = lasts[batches - 1];
    run.count += n;
    progress(run.count);
  }
  return run;
}

// Slots below which every record number of `largest` lies, as ScoreGroups::Size counts them.
uint64_t SlotsUpTo(uint64_t count, uint32_t largest) {
  return count == 0 ? 0 : (uint64_t{largest} / 100 + 1) * 100;
}

// Reads the records of `path` from the start into the two sinks (see ReadScores). `in` is the
// stream the run opened; on two threads the other reads through a stream of its own. Read
// failures end the run.
//
// On two threads the file is read in chunks that each thread takes in turn, the next one not yet
// taken: a thread that the machine slows reads fewer of them instead of holding the other up.
// Each sink takes its chunks in the order of the file.
struct SplitRead {
  std::vector<SunkRun> runs;  // by chunk, in the order of the file
  uint64_t count() const {
    uint64_t count = 0;
    for (const SunkRun& run : runs) count += run.count;
    return count;
  }
  // Whether the chunks together ascend.
  bool Ascending() const {
    const SunkRun* before = nullptr;
    for (const SunkRun& run : runs) {
      if (run.count == 0) continue;
      if (!run.ascending || (before != nullptr && before->last >= run.first)) return false;
      before = &run;
    }
    return true;
  }
  uint32_t Last() const {
    for (auto run = runs.rbegin(); run != runs.rend(); ++run)
      if (run->count > 0) return run->last;
    return 0;
  }
};


SplitRead ReadIntoSinks(RecordStream& in, const std::string& path, uint64_t expected,
                        uint64_t size, bool ascending_only, ScoreSink& first,
                        ScoreSink& second, bool two_threads,
                        const std::function<void(uint64_t)>& progress, RunReporter& reporter) {
  std::atomic<bool> stop{false};
  std::atomic<bool>* const stop_unordered = ascending_only ? &stop : nullptr;
  const DatabaseFile& file = kScoreFile;
  first.Start(size);
  second.Start(size);
  SplitRead read;
  if (!in.Rewind()) reporter.FatalError(file.read_failure);
  RecordStream other;
  const bool split = two_threads && expected >= kLeastSplit && other.Open(path);
  if (!split) {
    read.runs.push_back(SinkRecords(in, UINT64_MAX, first, progress, stop_unordered));
    EndRunOnReadError(in, path, file, reporter);
    return read;
  }
  const uint64_t chunk = std::max(kLeastChunk, expected / kChunks);
  const size_t chunks = static_cast<size_t>((expected + chunk - 1) / chunk);
  read.runs.resize(chunks);
  // A chunk read in full (the last one: to the end of the file), published to the other thread.
  const std::unique_ptr<std::atomic<bool>[]> whole(new std::atomic<bool>[chunks]);
  for (size_t c = 0; c < chunks; ++c) whole[c].store(false, std::memory_order_relaxed);
  std::atomic<size_t> next{0};
  // Set when a thread stops early, so that the other takes no more chunks.
  std::atomic<bool> halt{false};
  auto take_chunks = [&](RecordStream& stream, ScoreSink& sink, auto after_chunk) {
    for (size_t c = next.fetch_add(1); c < chunks && !halt.load(std::memory_order_relaxed);
         c = next.fetch_add(1)) {
      if (!stream.Seek(c * chunk * kScoreRecordSize)) {
        halt.store(true, std::memory_order_relaxed);
        break;
      }
      const uint64_t most = c + 1 == chunks ? UINT64_MAX : chunk;
      read.runs[c] = SinkRecords(stream, most, sink, [](uint64_t) {}, stop_unordered);
      // A read that failed, a file that shrank, numbers out of order: the run ends or the
      // file is read another way, either way without the chunks left.
      if (stream.ReadError() || (c + 1 < chunks && read.runs[c].count < most) ||
          (stop_unordered != nullptr && stop_unordered->load(std::memory_order_relaxed))) {
        halt.store(true, std::memory_order_relaxed);
        break;
      }
      whole[c].store(true, std::memory_order_release);
      after_chunk();
    }
  };
  // The count told is that of the chunks read in full from the start, and then of what the
  // first chunk not read in full took: the same whichever thread read what.
  size_t told = 0;
  uint64_t told_count = 0;
  auto tell_whole_chunks = [&] {
    for (; told < chunks && whole[told].load(std::memory_order_acquire); ++told)
      told_count += read.runs[told].count;
    progress(told_count);
  };
  RunBeside([&] { take_chunks(other, second, [] {}); },
            [&] { take_chunks(in, first, tell_whole_chunks); });
  tell_whole_chunks();
  if (told < chunks) progress(told_count + read.runs[told].count);
  EndRunOnReadError(in, path, file, reporter);
  EndRunOnReadError(other, path, file, reporter);
  return read;
}

// The record numbers of a run of score records, or none when they found no room.
struct NumbersRead {
  uint64_t count = 0;
  uint32_t largest = 0;
  bool kept = true;
  LargeVector<uint32_t> numbers;
};

// Reads the numbers of up to `most` score records from `in`, about `expected` of them;
// `progress` is told the count as it grows, a dot's worth at a time.
template <typename Progress>
NumbersRead ReadNumbers(RecordStream& in, uint64_t most, uint64_t expected, Progress progress) {
  NumbersRead read;
  auto drop_numbers = [&] {
    LargeVector<uint32_t>().swap(read.numbers);
    read.kept = false;
  };
  try {
    read.numbers.reserve(static_cast<size_t>(std::min(most, expected)));
  } catch (const std::bad_alloc&) {
    drop_numbers();
  }
  while (read.count < most) {
    const uint8_t* record = in.Next(kScoreRecordSize);
    if (record == nullptr) break;
    const uint32_t number = DecodeFixed32(record + score_layout::kRecordNumber);
    if (read.kept) {
      try {
        read.numbers.push_back(number);
      } catch (const std::bad_alloc&) {
        drop_numbers();
      }
    }
    read.largest = std::max(read.largest, number);
    ++read.count;
    if (read.count % kScoreFile.dot_interval == 0) progress(read.count);
  }
  return read;
}

}  // namespace

ScoresRead ReadScores(const std::string& path, ScoreSink& first, ScoreSink& second,
                      bool two_threads, ScoreGroups& groups, RunReporter& reporter) {
  const DatabaseFile& file = kScoreFile;
  RecordStream in;
  OpenOrEndRun(in, path, file, reporter);
  reporter.EchoText(file.opening);
  uint64_t dots = 0;
  const std::function<void(uint64_t)> progress = [&](uint64_t count) {
    for (; dots < count / file.dot_interval; ++dots) reporter.EchoText(".");
  };
  auto finish = [&](uint64_t count) {
    progress(count);
    NoteBytesLeftOver(path, kScoreRecordSize, reporter);
    reporter.EchoText(" Done\n");
    reporter.Message() << "Read " << count << file.noun << "\n";
    reporter.EchoMessage();
  };
  std::error_code error;
  const uintmax_t bytes = std::filesystem::file_size(path, error);
  const uint64_t expected = error ? 0 : static_cast<uint64_t>(bytes / kScoreRecordSize);
  // In ascending order the last record holds the largest number: read first, it tells the
  // slots of the percentages while the records are tallied.
  uint32_t last = 0;
  if (expected > 0) {
    RecordStream tail;
    const uint8_t* record = nullptr;
    if (tail.Open(path) && tail.Seek((expected - 1) * kScoreRecordSize))
      record = tail.Next(kScoreRecordSize);
    if (record != nullptr) last = DecodeFixed32(record + score_layout::kRecordNumber);
  }
  {
    const SplitRead read = ReadIntoSinks(in, path, expected, SlotsUpTo(expected, last), true,
                                         first, second, two_threads, progress, reporter);
    // A file that changed since its size was taken is read again as it is now.
    if (read.Ascending() && read.count() == expected && read.Last() == last) {
      finish(read.count());
      return ScoresRead::kSunk;
    }
  }
  // Another order: the records are read for their numbers alone, and then into the sinks once
  // each number is known to be held once; the halves are read, and checked, on two threads as
  // for the sinks. Numbers that find no room are dropped, and the records grouped, where a lack of
  // memory ends the run once they are counted.
  bool each_once = false;
  uint64_t count = 0;
  uint32_t largest = 0;
  {
    if (!in.Rewind()) reporter.FatalError(file.read_failure);
    RecordStream tail;
    const uint64_t first_count = expected / 2;
    const bool split = two_threads && expected >= kLeastSplit && tail.Open(path) &&
                       tail.Seek(first_count * kScoreRecordSize);
    NumbersRead read;
    NumbersRead later;
    if (split) {
      RunBeside(
          [&] { later = ReadNumbers(tail, UINT64_MAX, expected - first_count, [](uint64_t) {}); },
          [&] { read = ReadNumbers(in, first_count, expected, progress); });
      EndRunOnReadError(in, path, file, reporter);
      EndRunOnReadError(tail, path, file, reporter);
      // The first half ends where the second starts: a file that shrank meanwhile is read
      // again as it is now.
      if (read.count != first_count) {
        later = NumbersRead();
        if (!in.Rewind()) reporter.FatalError(file.read_failure);
        read = ReadNumbers(in, UINT64_MAX, expected, progress);
      }
    } else {
      read = ReadNumbers(in, UINT64_MAX, expected, progress);
    }
    EndRunOnReadError(in, path, file, reporter);
    count = read.count + later.count;
    largest = std::max(read.largest, later.largest);
    finish(count);
    try {
      each_once = read.kept && later.kept &&
                  !AnyNumberTwiceInEither(read.numbers, later.numbers, largest, split);
    } catch (const std::bad_alloc&) {
      each_once = false;
    }
  }
  if (each_once) {
    const std::function<void(uint64_t)> counted = [](uint64_t) {};
    const SplitRead read = ReadIntoSinks(in, path, count, SlotsUpTo(count, largest), false,
                                         first, second, two_threads, counted, reporter);
    if (read.count() == count) return ScoresRead::kSunk;
  }
  first.Start(0);
  second.Start(0);
  if (!in.Rewind()) reporter.FatalError(file.read_failure);
  LargeVector<ScoreRecord> records;
  records.reserve(static_cast<size_t>(count));
  for (ScoreRecord record; !ReadScoreRecord(in, record).AtEnd();) records.push_back(record);
  EndRunOnReadError(in, path, file, reporter);
  groups.Assign(std::move(records));
  return ScoresRead::kGrouped;
}

void LoadUsersAndSquads(const ExtractSettings& settings, ScoreTables& tables,
                        RunReporter& reporter, bool two_threads) {
  LoadFile(settings.General.DatUser, kUserFile, kPilotRecordSize, tables.Pilots,
           DecodePilotRecord, [](const PilotRecord& r) { return r.UserID; }, two_threads,
           reporter);
  LoadFile(settings.General.DatSquad, kSquadFile, kSquadRecordSize, tables.Squads,
           DecodeSquadRecord, [](const SquadRecord& r) { return r.SquadID; }, two_threads,
           reporter);
}

namespace {

// Keeps every record it takes, in the order taken.
class KeepingSink final : public ScoreSink {
 public:
  bool TakesAnyOrder() const override { return false; }
  void Start(uint64_t) override { LargeVector<ScoreRecord>().swap(records); }
  void Take(std::span<const ScoreRecord> taken) override {
    records.insert(records.end(), taken.begin(), taken.end());
  }
  LargeVector<ScoreRecord> records;
};

}  // namespace

void LoadDatabases(const ExtractSettings& settings, ScoreTables& tables, RunReporter& reporter) {
  LoadUsersAndSquads(settings, tables, reporter);
  // Read on one thread, every record comes to the first sink in the order of the file.
  KeepingSink first;
  KeepingSink second;
  if (ReadScores(settings.General.DatScore, first, second, false, tables.Scores, reporter) ==
      ScoresRead::kSunk)
    tables.Scores.Assign(std::move(first.records));
}

}  // namespace zs
